/*
 * Runs the main loop on a virtual clock, so timer tests move time forward through runFor without
 * really waiting. Before each test the fixture installs the clock, adopts the current thread as
 * the main one and clears the loop, which is shared by the process. The worker test posts from
 * another thread and checks where the task runs.
 */
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

using namespace platform;

namespace {

class RunLoopOnVirtualClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_clock = std::make_shared<VirtualClock>(1000);
        Clock::setShared(m_clock);
        RunLoop::main().adoptCurrentThread();
        RunLoop::main().reset();
    }
    void TearDown() override
    {
        // A timer left over would hold references to the locals of a finished test, so it must go
        // before the loop runs again.
        RunLoop::main().reset();
        Clock::setShared(nullptr);
    }
    std::shared_ptr<VirtualClock> m_clock;
};

}

TEST_F(RunLoopOnVirtualClock, TimersFireInOrderOfDueTimeAndThenOfSetting)
{
    auto& loop = RunLoop::main();
    std::string order;
    loop.after(2, [&] { order += "c"; });
    loop.after(1, [&] { order += "a"; });
    loop.after(1, [&] { order += "b"; });
    auto cancelled = loop.after(1.5, [&] { order += "x"; });
    loop.after(5, [&] { order += "late"; });
    loop.cancel(cancelled);

    // Moves from 1000 to 1003: the two timers due at 1001 fire in the order they were set, then
    // the one due at 1002. The one due at 1005 stays pending.
    loop.runFor(3);
    EXPECT_EQ(order, "abc");
    EXPECT_DOUBLE_EQ(m_clock->now(), 1003);

    // A timer set by a timer (due at 1004) fires in the same run, before the one due at 1005.
    loop.after(0.5, [&] { loop.after(0.5, [&] { order += "!"; }); });
    loop.runFor(2);
    EXPECT_EQ(order, "abc!late");
}

TEST_F(RunLoopOnVirtualClock, TimerDoesNotFireBeforeItsTime)
{
    auto& loop = RunLoop::main();
    bool fired = false;
    loop.after(1, [&] { fired = true; });
    loop.runFor(0.999);
    EXPECT_FALSE(fired);
    // The two runs add up to the full second, and a timer whose due time has just been reached
    // fires.
    loop.runFor(0.001);
    EXPECT_TRUE(fired);
}

TEST_F(RunLoopOnVirtualClock, TaskPostedFromAWorkerRunsOnTheMainLoop)
{
    auto& loop = RunLoop::main();
    std::atomic<bool> ranOnMain { false };
    Workers::spawn("poster", [&] {
        loop.post([&] { ranOnMain = loop.isMainThread(); });
    });
    // Joining first means the task is already queued, so runUntil only has to run it.
    ASSERT_TRUE(Workers::joinAll(10));
    EXPECT_EQ(Workers::running(), 0u);
    EXPECT_TRUE(loop.runUntil([&] { return ranOnMain.load(); }, 5));
}
