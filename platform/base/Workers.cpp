/*
 * Keeps a registry of worker threads and a count of activities that run elsewhere, so that callers
 * can wait for both. spawn() lists a worker and starts it; the worker marks itself done under the
 * registry's mutex and signals changed, on which joinAll() waits. Threads marked done are joined
 * and removed by reapFinished(), during a later spawn() or joinAll().
 */
#include "platform/base/Workers.h"

#include "platform/base/Log.h"

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace platform {

namespace {

thread_local std::string t_name;

struct Worker {
    std::thread thread;
    bool done = false;
};

struct Registry {
    std::mutex mutex;
    std::condition_variable changed;
    // A list, so that a worker's pointer to its own entry stays good while others are added and
    // removed.
    std::list<Worker> workers;
    std::size_t activities = 0;

    ~Registry()
    {
        // Threads still running at exit are joined so that none outlives what it uses.
        std::unique_lock lock(mutex);
        for (auto& w : workers) {
            if (w.thread.joinable()) {
                // The worker takes this mutex to mark itself done, so joining it while holding the
                // mutex would deadlock.
                lock.unlock();
                w.thread.join();
                lock.lock();
            }
        }
    }
};

Registry& registry()
{
    static Registry r;
    return r;
}

void reapFinished(std::unique_lock<std::mutex>& lock, Registry& r)
{
    for (auto it = r.workers.begin(); it != r.workers.end();) {
        if (it->done) {
            std::thread t = std::move(it->thread);
            it = r.workers.erase(it);
            lock.unlock();
            if (t.joinable())
                t.join();
            lock.lock();
        } else {
            ++it;
        }
    }
}

}

void Workers::spawn(std::string name, std::function<void()> body)
{
    auto& r = registry();
    // Held until the thread is stored: even a very short worker must wait for it before setting
    // done, so its entry is not reaped before it has its thread.
    std::unique_lock lock(r.mutex);
    reapFinished(lock, r);
    r.workers.emplace_back();
    Worker* self = &r.workers.back();
    // A thread the system cannot make leaves no entry behind that would never end.
    struct Unlisted {
        Registry& r;
        bool started = false;
        ~Unlisted()
        {
            if (!started)
                r.workers.pop_back();
        }
    } unlisted { r };
    self->thread = std::thread([self, name = std::move(name), body = std::move(body)] {
        t_name = name;
        // An exception leaving the thread's function would end the process through std::terminate.
        try {
            body();
        } catch (const std::exception& e) {
            Log::error("worker " + name + " ended with an exception: " + e.what());
        } catch (...) {
            Log::error("worker " + name + " ended with an unknown exception");
        }
        auto& reg = registry();
        {
            std::lock_guard done(reg.mutex);
            // Once the lock is released the entry may be erased, so self is not used after this.
            self->done = true;
        }
        reg.changed.notify_all();
    });
    unlisted.started = true;
}

bool Workers::joinAll(double boundSeconds)
{
    auto& r = registry();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(boundSeconds);
    std::unique_lock lock(r.mutex);
    r.changed.wait_until(lock, deadline, [&] {
        if (r.activities)
            return false;
        for (auto& w : r.workers)
            if (!w.done)
                return false;
        return true;
    });
    reapFinished(lock, r);
    // Checked anew, since reapFinished() gives up the lock while it joins and work may have begun
    // meanwhile.
    return r.workers.empty() && r.activities == 0;
}

std::size_t Workers::running()
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::size_t n = r.activities;
    for (auto& w : r.workers)
        if (!w.done)
            ++n;
    return n;
}

std::string Workers::currentName()
{
    return t_name;
}

void Workers::beginActivity()
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    ++r.activities;
}

void Workers::endActivity()
{
    auto& r = registry();
    {
        std::lock_guard lock(r.mutex);
        // Keeps an unmatched end from wrapping the unsigned count.
        if (r.activities)
            --r.activities;
    }
    r.changed.notify_all();
}

}
