/*
 * Checks that settling succeeds once workers, the callbacks they post and other announced activity
 * are done, and fails when its bound in seconds runs out first. Each test first adopts its own
 * thread as the main one, so posted callbacks are delivered there while it settles.
 */
#include "platform/host/Settler.h"

#include "platform/base/RunLoop.h"
#include "platform/base/Workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using platform::RunLoop;
using platform::Workers;
using platform::host::Settler;

TEST(Settler, WaitsForAWorkerAndDeliversTheCallbacksItPosts)
{
    RunLoop::main().adoptCurrentThread();
    std::vector<int> delivered;
    Workers::spawn("settle-test", [&delivered] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        RunLoop::main().post([&delivered] {
            // Both pushes happen in callbacks on the main run loop, not on the workers, so the
            // vector needs no lock.
            delivered.push_back(1);
            // A callback that starts more work: settle waits for that too.
            Workers::spawn("settle-test-2", [&delivered] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                RunLoop::main().post([&delivered] { delivered.push_back(2); });
            });
        });
    });
    EXPECT_TRUE(Settler::settle(10));
    EXPECT_EQ(delivered, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(Workers::running(), 0u);
}

TEST(Settler, GivesUpAtItsBoundWhileWorkGoesOn)
{
    RunLoop::main().adoptCurrentThread();
    std::atomic<bool> release { false };
    Workers::spawn("settle-stuck", [&release] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    EXPECT_FALSE(Settler::settle(0.05));
    // The worker reads this flag by reference, so it has to be let go and waited for before the
    // test returns.
    release = true;
    EXPECT_TRUE(Settler::settle(10));
}

TEST(Settler, WaitsForActivityOutsideOurWorkers)
{
    RunLoop::main().adoptCurrentThread();
    // No worker runs here: the open activity alone holds settle back until the matching end.
    Workers::beginActivity();
    EXPECT_FALSE(Settler::settle(0.02));
    Workers::endActivity();
    EXPECT_TRUE(Settler::settle(1));
}
