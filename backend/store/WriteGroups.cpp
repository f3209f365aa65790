#include "backend/store/WriteGroups.h"

#include <chrono>
#include <thread>

namespace velnor::backend {

namespace {

// How long an idle committer looks for the next write before it sleeps.
constexpr std::chrono::microseconds kLookingForWrites(100);

}

void WriteGroups::start(int committers, Committer commit)
{
    m_commit = std::move(commit);
    for (int i = 0; i < committers; ++i)
        m_lanes.push_back(std::make_unique<Lane>());
    for (auto& lane : m_lanes)
        lane->thread = std::thread([this, &lane = *lane] { loop(lane); });
}

void WriteGroups::stop()
{
    for (auto& lane : m_lanes) {
        {
            std::lock_guard lock(lane->mutex);
            lane->stopping = true;
        }
        lane->arrived.notify_all();
    }
    for (auto& lane : m_lanes)
        lane->thread.join();
    m_lanes.clear();
}

void WriteGroups::write(std::string_view key, const Work& work)
{
    Pending mine {&work};
    Lane& lane = *m_lanes[std::hash<std::string_view>()(key) % m_lanes.size()];
    {
        std::lock_guard lock(lane.mutex);
        lane.waiting.push_back(&mine);
        lane.anyWaiting.store(true, std::memory_order_relaxed);
        if (lane.waiting.size() == 1)
            lane.arrived.notify_one();
    }
    {
        std::unique_lock lock(mine.mutex);
        mine.finished.wait(lock, [&mine] { return mine.done; });
    }
    for (Pending* other : mine.next)
        if (other)
            tell(*other);
    if (mine.error)
        std::rethrow_exception(mine.error);
}

void WriteGroups::tell(Pending& write)
{
    // Under the write's own lock: its writer may end, and its record go, as soon as it sees
    // done, which it cannot before the lock is let go.
    std::lock_guard told(write.mutex);
    write.done = true;
    write.finished.notify_one();
}

void WriteGroups::loop(Lane& lane)
{
    std::unique_lock lock(lane.mutex);
    for (;;) {
        if (lane.waiting.empty() && !lane.stopping) {
            // Under load the next write comes within moments: this thread looks for it a while
            // before it sleeps, so that its commit starts at once rather than once this thread
            // has been woken, which on a busy machine takes longer than the commit itself.
            lock.unlock();
            const auto until = std::chrono::steady_clock::now() + kLookingForWrites;
            while (!lane.anyWaiting.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            lock.lock();
        }
        lane.arrived.wait(lock, [&lane] { return lane.stopping || !lane.waiting.empty(); });
        if (lane.waiting.empty())
            return;
        std::vector<Pending*> group(lane.waiting.begin(), lane.waiting.end());
        lane.waiting.clear();
        lane.anyWaiting.store(false, std::memory_order_relaxed);
        lock.unlock();
        m_commit(group);
        // The writers tell each other as a binary tree: the first tells the second and third,
        // the second the fourth and fifth, and so on, so that the last hears after log2 of the
        // group's size wake-ups.
        for (std::size_t i = 0; i < group.size(); ++i)
            for (std::size_t k = 0; k < 2; ++k)
                group[i]->next[k] = 2 * i + 1 + k < group.size() ? group[2 * i + 1 + k] : nullptr;
        tell(*group.front());
        lock.lock();
    }
}

}
