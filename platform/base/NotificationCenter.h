#pragma once

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// Named in-process notifications ("ReflashTips", "ChangStr"). Observers are held weakly:
// an observer that is gone is never called and is dropped at the next post.
class NotificationCenter {
public:
    using Handler = std::function<void(const std::any& object)>;

    static NotificationCenter& defaultCenter();

    // Calls `handler` for every post of `name` while `observer` is alive.
    void addObserver(const std::weak_ptr<void>& observer, const std::string& name, Handler handler);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name);
    // Delivers to the observers synchronously on the calling thread.
    void post(const std::string& name, const std::any& object = {});

private:
    struct Entry {
        std::weak_ptr<void> observer;
        const void* key;
        std::string name;
        Handler handler;
    };
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

}
