#include "backend/store/WriteGroups.h"

namespace velnor::backend {

void WriteGroups::start(int committers, Committer commit)
{
    m_commit = std::move(commit);
    for (int i = 0; i < committers; ++i)
        m_threads.emplace_back([this] { loop(); });
}

void WriteGroups::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_arrived.notify_all();
    for (auto& thread : m_threads)
        thread.join();
    m_threads.clear();
}

void WriteGroups::write(const Work& work)
{
    Pending mine {&work};
    std::unique_lock lock(m_mutex);
    m_waiting.push_back(&mine);
    if (m_waiting.size() == 1)
        m_arrived.notify_one();
    mine.finished.wait(lock, [&mine] { return mine.done; });
    if (mine.error)
        std::rethrow_exception(mine.error);
}

void WriteGroups::loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_arrived.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
        if (m_waiting.empty())
            return;
        std::vector<Pending*> group(m_waiting.begin(), m_waiting.end());
        m_waiting.clear();
        lock.unlock();
        m_commit(group);
        lock.lock();
        // Told under the lock: a write may end, and its record go, as soon as it sees done.
        for (Pending* write : group) {
            write->done = true;
            write->finished.notify_one();
        }
    }
}

}
