/*
 * Runs posted tasks and timers one at a time on the main thread. Any thread may queue a task,
 * which wakes a loop blocked in waitForTask(). The loop takes tasks and timers out under m_mutex
 * and runs them with the mutex released, so they can call back into the loop. Both runFor() and
 * runUntil() are built on runUntilIdle(), which alternates between emptying the task queue and
 * firing one due timer.
 */
#include "platform/base/RunLoop.h"

#include "platform/base/Clock.h"
#include "platform/base/MainThread.h"

#include <chrono>

namespace platform {

RunLoop& RunLoop::main()
{
    static RunLoop loop;
    return loop;
}

namespace {

// Taken while the process starts, before main() runs any thread of ours: the loop's thread is
// the process's first thread even when a worker happens to reach RunLoop::main() first.
const std::thread::id g_initialThread = std::this_thread::get_id();

}

RunLoop::RunLoop()
    : m_mainThread(g_initialThread)
{
}

void RunLoop::post(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_posted.notify_all();
}

RunLoop::TimerId RunLoop::after(double seconds, Task task)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    double due = Clock::shared()->now() + (seconds > 0 ? seconds : 0);
    std::lock_guard lock(m_mutex);
    TimerId id = m_nextTimer++;
    // The id in the key keeps two timers with one due time apart, and m_timerDue lets cancel()
    // rebuild the key from the id alone.
    m_timers.emplace(std::make_pair(due, id), std::move(task));
    m_timerDue.emplace(id, due);
    m_posted.notify_all();
    return id;
}

RunLoop::TimerId RunLoop::afterInBackground(double seconds, Task task)
{
    // after() takes the mutex itself and std::mutex is not recursive, so the lock is taken only
    // afterwards.
    TimerId id = after(seconds, std::move(task));
    std::lock_guard lock(m_mutex);
    m_background.insert(id);
    return id;
}

void RunLoop::cancel(TimerId id)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    std::lock_guard lock(m_mutex);
    m_background.erase(id);
    auto it = m_timerDue.find(id);
    if (it == m_timerDue.end())
        return;
    m_timers.erase(std::make_pair(it->second, id));
    m_timerDue.erase(it);
}

std::size_t RunLoop::drainPosted()
{
    std::size_t ran = 0;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(m_mutex);
            if (m_tasks.empty())
                return ran;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
        ++ran;
    }
}

bool RunLoop::runOneDueTimer(double now)
{
    Task task;
    {
        std::lock_guard lock(m_mutex);
        if (m_timers.empty() || m_timers.begin()->first.first > now)
            return false;
        auto it = m_timers.begin();
        task = std::move(it->second);
        // All three containers forget the timer before its task runs, so a task that cancels its
        // own id changes nothing.
        m_timerDue.erase(it->first.second);
        m_background.erase(it->first.second);
        m_timers.erase(it);
    }
    task();
    return true;
}

std::size_t RunLoop::runUntilIdle()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    std::size_t ran = 0;
    for (;;) {
        std::size_t before = ran;
        ran += drainPosted();
        // One timer per round, so what a timer posts runs before the next timer, even if both were
        // due.
        if (runOneDueTimer(Clock::shared()->now()))
            ++ran;
        if (ran == before)
            return ran;
    }
}

void RunLoop::runFor(double seconds)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    auto clock = Clock::shared();
    double end = clock->now() + seconds;
    if (auto* virtualClock = dynamic_cast<VirtualClock*>(clock.get())) {
        runUntilIdle();
        for (;;) {
            double next;
            {
                std::lock_guard lock(m_mutex);
                if (m_timers.empty() || m_timers.begin()->first.first > end)
                    break;
                next = m_timers.begin()->first.first;
            }
            // With timers due at 1 and 3, runFor(2) from time 0 sets the clock to 1, fires the
            // first, then ends at 2. A timer already overdue does not turn the clock back.
            if (next > virtualClock->now())
                virtualClock->set(next);
            runUntilIdle();
        }
        if (end > virtualClock->now())
            virtualClock->set(end);
        runUntilIdle();
        return;
    }
    for (;;) {
        runUntilIdle();
        double left = end - clock->now();
        if (left <= 0)
            return;
        double next = secondsToNextTimer();
        // A negative next means no timer: with 5 seconds left it waits up to 5, with a timer due
        // in 2 up to 2.
        waitForTask(next >= 0 && next < left ? next : left);
    }
}

bool RunLoop::runUntil(const std::function<bool()>& done, double realSeconds)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    for (;;) {
        runUntilIdle();
        if (done())
            return true;
        auto left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        // Waits at most 10 ms at a time, because done() may become true, or a timer fall due,
        // without any task being posted.
        waitForTask(left < 0.01 ? left : 0.01);
    }
}

bool RunLoop::waitForTask(double realSeconds)
{
    std::unique_lock lock(m_mutex);
    m_posted.wait_for(lock, std::chrono::duration<double>(realSeconds > 0 ? realSeconds : 0), [this] { return !m_tasks.empty(); });
    return !m_tasks.empty();
}

bool RunLoop::hasPendingTasks() const
{
    std::lock_guard lock(m_mutex);
    return !m_tasks.empty();
}

double RunLoop::secondsToNextTimer() const
{
    std::lock_guard lock(m_mutex);
    if (m_timers.empty())
        return -1;
    double left = m_timers.begin()->first.first - Clock::shared()->now();
    return left > 0 ? left : 0;
}

double RunLoop::secondsToNextSettlingTimer() const
{
    std::lock_guard lock(m_mutex);
    for (const auto& [due, task] : m_timers) {
        if (m_background.count(due.second))
            continue;
        double left = due.first - Clock::shared()->now();
        return left > 0 ? left : 0;
    }
    return -1;
}

void RunLoop::reset()
{
    // m_nextTimer keeps counting, so an id from before the reset does not match a later timer.
    std::lock_guard lock(m_mutex);
    m_tasks.clear();
    m_timers.clear();
    m_timerDue.clear();
    m_background.clear();
}

}
