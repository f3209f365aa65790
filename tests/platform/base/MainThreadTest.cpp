/*
 * Checks that the thread running the loop counts as the main one, that a task posted by a worker
 * runs there, and that a worker touching the loop's timers or running it dies in a debug build.
 * The fixture binds the loop to the test's thread and resets it around each test, since the loop
 * is shared by the whole process.
 */
#include "platform/base/MainThread.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The process's other threads (the log's flusher) make a forked child unsafe: death tests
// start the program afresh instead.
class MainThreadCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        RunLoop::main().adoptCurrentThread();
        RunLoop::main().reset();
    }
    void TearDown() override { RunLoop::main().reset(); }
};

void onWorker(std::string name, std::function<void()> body)
{
    // The join comes before the return, so callers may pass lambdas that capture their locals by
    // reference.
    Workers::spawn(std::move(name), std::move(body));
    ASSERT_TRUE(Workers::joinAll());
}

}

TEST_F(MainThreadCheck, TheMainThreadIsTheOneThatRunsTheLoop)
{
    EXPECT_TRUE(MainThread::isCurrent());
    std::atomic<bool> onMain { true };
    std::string name;
    onWorker("probe", [&] {
        onMain = MainThread::isCurrent();
        name = Workers::currentName();
    });
    EXPECT_FALSE(onMain);
    EXPECT_EQ(name, "probe");
    EXPECT_EQ(Workers::currentName(), "");
}

TEST_F(MainThreadCheck, AWorkerPostsToTheMainLoopAndTheTaskRunsOnTheMainThread)
{
    auto& loop = RunLoop::main();
    std::atomic<bool> ranOnMain { false };
    // The poster has already ended when the loop starts to run, so the task has to wait in the
    // loop until runUntil takes it.
    onWorker("poster", [&] { loop.post([&] { ranOnMain = MainThread::isCurrent(); }); });
    EXPECT_TRUE(loop.runUntil([&] { return ranOnMain.load(); }, 5));
}

TEST_F(MainThreadCheck, TimersAndRunningTheLoopBelongToTheMainThread)
{
    auto& loop = RunLoop::main();
    RunLoop::TimerId timer = loop.after(10, [] {});
    struct Case {
        const char* what;
        std::function<void()> touch;
        const char* reported;
    };
    std::vector<Case> cases {
        { "setting a timer", [&] { loop.after(1, [] {}); }, "RunLoop::after" },
        { "cancelling a timer", [&] { loop.cancel(timer); }, "RunLoop::cancel" },
        { "running the loop", [&] { loop.runUntilIdle(); }, "RunLoop::runUntilIdle" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With NDEBUG this macro runs the statement in the test process and expects no death, so
        // the message is matched in debug builds only.
        EXPECT_DEBUG_DEATH(onWorker("timer-setter", c.touch),
            std::string("main thread check failed: .*") + c.reported + ".* on object 0x[0-9a-f]+ was called on thread [0-9]+ "
                + "\\(worker \"timer-setter\"\\), not on the main thread [0-9]+");
    }
}
