#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace platform {

// Hands items from one producing thread to one consuming thread and holds at most `capacity`
// of them: the producer waits while the queue is full, so a producer faster than its consumer
// never piles up more than that in memory.
//
// Either side ends it. The producer's close() lets the consumer take what is left and then see
// the end; the consumer's abandon() drops what is left and makes every later push fail at once,
// so that a producer never waits on a consumer that has given up (nor the other way round: the
// producer abandons to stop a consumer without handing it the rest).
template <typename T>
class HandoffQueue {
public:
    explicit HandoffQueue(std::size_t capacity)
        : m_capacity(capacity ? capacity : 1)
    {
    }

    // False when the queue was abandoned; the item is then dropped.
    bool push(T item)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_abandoned || m_items.size() < m_capacity; });
        if (m_abandoned)
            return false;
        m_items.push_back(std::move(item));
        m_changed.notify_all();
        return true;
    }

    // The next item; nothing once the queue is closed and empty, or abandoned.
    std::optional<T> pop()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_abandoned || m_closed || !m_items.empty(); });
        if (m_abandoned || m_items.empty())
            return std::nullopt;
        std::optional<T> item(std::move(m_items.front()));
        m_items.pop_front();
        m_changed.notify_all();
        return item;
    }

    void close()
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_changed.notify_all();
    }

    void abandon()
    {
        std::lock_guard lock(m_mutex);
        m_abandoned = true;
        m_items.clear();
        m_changed.notify_all();
    }

    bool abandoned() const
    {
        std::lock_guard lock(m_mutex);
        return m_abandoned;
    }

private:
    const std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<T> m_items;
    bool m_closed = false;
    bool m_abandoned = false;
};

}
