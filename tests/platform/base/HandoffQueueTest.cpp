#include "platform/base/HandoffQueue.h"

#include "platform/base/Workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace platform;

TEST(HandoffQueue, HandsEveryItemOverInOrderAndNeverHoldsMoreThanItsCapacity)
{
    HandoffQueue<int> queue(2);
    std::atomic<int> pushed = 0;
    Workers::spawn("producer", [&] {
        for (int i = 0; i < 100 && queue.push(i); ++i)
            ++pushed;
        queue.close();
    });
    std::vector<int> taken;
    while (std::optional<int> item = queue.pop()) {
        // Taken items and the ones waiting: the producer is at most capacity ahead.
        EXPECT_LE(pushed.load(), static_cast<int>(taken.size()) + 1 + 2);
        taken.push_back(*item);
    }
    ASSERT_TRUE(Workers::joinAll(10));
    ASSERT_EQ(taken.size(), 100u);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(taken[static_cast<std::size_t>(i)], i);
}

TEST(HandoffQueue, AbandoningReleasesTheOtherSideWhereverItWaits)
{
    // A producer waiting on a full queue: its push fails and what waited is dropped.
    HandoffQueue<int> full(1);
    ASSERT_TRUE(full.push(1));
    std::atomic<bool> refused = false;
    Workers::spawn("producer", [&] { refused = !full.push(2); });
    full.abandon();
    ASSERT_TRUE(Workers::joinAll(10));
    EXPECT_TRUE(refused);
    EXPECT_FALSE(full.pop());
    EXPECT_TRUE(full.abandoned());

    // A consumer waiting on an empty queue sees the end.
    HandoffQueue<int> empty(1);
    std::atomic<bool> ended = false;
    Workers::spawn("consumer", [&] { ended = !empty.pop(); });
    empty.abandon();
    ASSERT_TRUE(Workers::joinAll(10));
    EXPECT_TRUE(ended);
    EXPECT_FALSE(empty.push(3));
}
