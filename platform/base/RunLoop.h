#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace platform {

class Clock;

// The main thread's loop: posted tasks and timers. Anything that touches views runs here.
// post() may be called from any thread; the rest is for the main thread (debug builds check
// setting and cancelling timers and running the loop, see MainThread.h).
// On a virtual clock, time moves only through runFor(), which fires every timer that
// falls due in order of due time, so tests never sleep.
class RunLoop {
public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;

    // The process's main loop, run by the process's first thread (adoptCurrentThread() moves it).
    static RunLoop& main();

    void post(Task task);
    TimerId after(double seconds, Task task);
    // A timer of background work that comes back on its own (a poll): it fires like any
    // other, but the automation's `settle` does not wait for it (secondsToNextSettlingTimer).
    TimerId afterInBackground(double seconds, Task task);
    void cancel(TimerId id);

    // Runs posted tasks and timers already due until none is left; returns how many ran.
    std::size_t runUntilIdle();
    // Lets `seconds` pass: on a virtual clock by advancing it timer by timer, on the real
    // clock by waiting while serving tasks and timers.
    void runFor(double seconds);
    // Serves tasks until `done()` holds or `realSeconds` of real time have passed (virtual
    // timers do not advance meanwhile). Returns done().
    bool runUntil(const std::function<bool()>& done, double realSeconds = 30);
    // Blocks up to `realSeconds` until a task is posted; returns whether one is waiting.
    bool waitForTask(double realSeconds);

    bool isMainThread() const { return std::this_thread::get_id() == m_mainThread.load(); }
    std::thread::id mainThreadId() const { return m_mainThread.load(); }
    void adoptCurrentThread() { m_mainThread.store(std::this_thread::get_id()); }
    bool hasPendingTasks() const;
    // Seconds from now to the next timer, or a negative value when there is none.
    double secondsToNextTimer() const;
    // The same, leaving out background timers.
    double secondsToNextSettlingTimer() const;
    // Drops every task and timer (tests use it between cases).
    void reset();

private:
    RunLoop();
    bool runOneDueTimer(double now);
    std::size_t drainPosted();

    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<Task> m_tasks;
    // Ordered by (due time, sequence) so timers with one due time fire in the order they were set.
    std::map<std::pair<double, TimerId>, Task> m_timers;
    std::map<TimerId, double> m_timerDue;
    std::set<TimerId> m_background;
    TimerId m_nextTimer = 1;
    std::atomic<std::thread::id> m_mainThread;
};

}
