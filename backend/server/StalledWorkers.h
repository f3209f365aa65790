#pragma once

#include <atomic>
#include <cstddef>

namespace velnor::backend {

// How many workers are kept waiting by their client: one that trickles a body the reception
// could not hold (chunked, very long, or sent after "Expect: 100-continue"), or one that
// takes its answer a byte at a time. Only part of the pool may wait so; a client that would
// stall a worker beyond that share is dropped, so slow clients never take the whole pool.
class StalledWorkers {
public:
    explicit StalledWorkers(std::size_t share) : m_share(share) {}

    // A worker's stall while it lasts; false when the share was already taken.
    class Stall {
    public:
        explicit Stall(StalledWorkers& workers) : m_workers(workers), m_held(workers.enter()) {}
        ~Stall()
        {
            if (m_held)
                m_workers.m_count.fetch_sub(1);
        }
        Stall(const Stall&) = delete;
        Stall& operator=(const Stall&) = delete;
        explicit operator bool() const { return m_held; }

    private:
        StalledWorkers& m_workers;
        bool m_held;
    };

private:
    bool enter()
    {
        std::size_t count = m_count.load();
        while (count < m_share)
            if (m_count.compare_exchange_weak(count, count + 1))
                return true;
        return false;
    }

    const std::size_t m_share;
    std::atomic<std::size_t> m_count { 0 };
};

}
