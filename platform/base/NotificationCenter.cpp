/*
 * Keeps a mutex-guarded list of weakly held observers and, on a post, copies the matching handlers
 * out under the lock and then calls them one after another without it.
 */
#include "platform/base/NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const std::weak_ptr<void>& observer, const std::string& name, Handler handler)
{
    std::lock_guard lock(m_mutex);
    // The raw address is only compared, never dereferenced, so removal works even after the
    // observer has died. Adding the same pair twice gives two calls per post.
    m_entries.push_back(Entry { observer, observer.lock().get(), name, std::move(handler) });
}

void NotificationCenter::removeObserver(const void* observer)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [&](const Entry& e) { return e.key == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [&](const Entry& e) { return e.key == observer && e.name == name; });
}

void NotificationCenter::post(const std::string& name, const std::any& object)
{
    std::vector<std::pair<std::shared_ptr<void>, Handler>> targets;
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_entries, [](const Entry& e) { return e.observer.expired(); });
        // The shared_ptr keeps each observer alive until the post ends. A handler removed by an
        // earlier one in the same post is still called.
        for (auto& e : m_entries)
            if (e.name == name)
                if (auto alive = e.observer.lock())
                    targets.emplace_back(std::move(alive), e.handler);
    }
    // Handlers run outside the lock so that they may add or remove observers.
    for (auto& [alive, handler] : targets)
        handler(object);
}

}
