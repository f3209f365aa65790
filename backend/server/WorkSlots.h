#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace velnor::backend {

// A fixed number of slots that costly work takes for as long as it runs; one piece of work may
// need several. Whoever finds too few slots free waits, first come first served, so a piece
// that needs many is not passed over for ever by the small ones that keep coming.
class WorkSlots {
public:
    explicit WorkSlots(int slots) : m_total(slots), m_free(slots) {}
    WorkSlots(const WorkSlots&) = delete;
    WorkSlots& operator=(const WorkSlots&) = delete;

    // Holds `count` slots (all of them at most) from its construction, which waits for them,
    // until it goes.
    class Held {
    public:
        Held(WorkSlots& slots, int count);
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        WorkSlots& m_slots;
        int m_count;
    };

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const int m_total;
    int m_free;
    std::uint64_t m_nextTicket = 0;
    std::uint64_t m_serving = 0;
};

}
