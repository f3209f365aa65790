/*
 * Checks that joinAll gives up at its time limit, and that failed workers and activity begun
 * elsewhere are counted properly.
 */
#include "platform/base/Workers.h"

#include <gtest/gtest.h>

#include <future>

using namespace platform;

TEST(Workers, JoinAllWaitsOnlyAsLongAsItsBound)
{
    Workers::spawn("throws", [] { throw std::runtime_error("a worker that fails ends like any other"); });
    ASSERT_TRUE(Workers::joinAll(10));

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    Workers::spawn("blocked", [released] { released.wait(); });

    // The worker cannot end before set_value below, so this timeout is certain and not a race.
    EXPECT_FALSE(Workers::joinAll(0.05));
    EXPECT_EQ(Workers::running(), 1u);
    release.set_value();
    EXPECT_TRUE(Workers::joinAll(10));
    EXPECT_EQ(Workers::running(), 0u);
}

TEST(Workers, ActivityOutsideOurThreadsCountsAsRunning)
{
    Workers::beginActivity();
    EXPECT_EQ(Workers::running(), 1u);
    EXPECT_FALSE(Workers::joinAll(0.01));
    Workers::endActivity();
    EXPECT_TRUE(Workers::joinAll(1));
}
