/*
 * Tests password hashing and the slots that bound how much work runs at once. The two meet in
 * slotsFor, which turns the memory named in a stored hash into a number of slots, so that checking
 * an older, heavier hash takes a larger share. The slot test uses plain threads and counters
 * instead of real hashing.
 */
#include "backend/server/PasswordHasher.h"
#include "backend/server/WorkSlots.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

namespace velnor::test {

using backend::PasswordHasher;
using backend::WorkSlots;

namespace {

// A hash as the server made them before: Argon2id at 64 MiB.
std::string hashOfBefore(const std::string& password)
{
    // STRBYTES has room for the closing zero that libsodium writes, so the array converts to a
    // string as it is.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("no memory for the hash");
    return out;
}

}

TEST(PasswordHasher, NewHashesTakeNineteenMebibytesTwoPassesOneLaneAndOlderOnesStillVerify)
{
    ASSERT_GE(sodium_init(), 0);
    std::string fresh = PasswordHasher::hash("p&ss=w+rd#1");
    // rfind with position 0 looks at the start alone, which makes this a prefix test; the salt and
    // hash after it differ on each run.
    EXPECT_EQ(fresh.rfind("$argon2id$v=19$m=19456,t=2,p=1$", 0), 0u) << fresh;
    std::string before = hashOfBefore("p&ss=w+rd#1");
    struct Case {
        const char* what;
        std::string hash;
        bool rehash;
        int slots;
    } cases[] = {
        {"new", fresh, false, 1},
        {"64 MiB", before, true, 4},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(PasswordHasher::verify(c.hash, "p&ss=w+rd#1")) << c.what;
        EXPECT_FALSE(PasswordHasher::verify(c.hash, "p&ss=w+rd#2")) << c.what;
        EXPECT_EQ(PasswordHasher::needsRehash(c.hash), c.rehash) << c.what;
        EXPECT_EQ(PasswordHasher::slotsFor(c.hash), c.slots) << c.what;
    }
    EXPECT_FALSE(PasswordHasher::verify("", ""));
    EXPECT_FALSE(PasswordHasher::verify("$argon2id$v=19$m=no", "x"));
    // A hash whose memory cannot be read is charged the full number of slots.
    EXPECT_EQ(PasswordHasher::slotsFor("$argon2id$v=19$m=no"), PasswordHasher::kSlots);
}

// However many come at once, what runs holds at most the slots there are; a piece that needs
// all of them gets its turn among the many small ones.
TEST(WorkSlots, WhatRunsHoldsAtMostTheSlotsAndEveryoneGetsATurn)
{
    WorkSlots slots(4);
    std::atomic<int> held {0};
    std::atomic<int> peak {0};
    std::atomic<int> done {0};
    // 24 threads from the loop and one more make 25; with a different number the latch would not
    // open as intended.
    std::latch start(25);
    auto work = [&](int count) {
        start.arrive_and_wait();
        WorkSlots::Held taken(slots, count);
        // Follows the limit Held puts on a request: the thread asking for 9 holds 4, and adding 9
        // would push the peak past the slots.
        count = std::min(count, 4);
        int now = held += count;
        int seen = peak;
        // Raises the peak without losing a higher value from another thread: a failed exchange
        // reloads seen, and the loop ends once seen is no smaller.
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Counted down before taken is destroyed at the end of the lambda; the other way round,
        // the next thread could add its share first and the sum would exceed 4.
        held -= count;
        ++done;
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 24; ++i)
        threads.emplace_back(work, i % 6 == 0 ? 4 : 1);
    threads.emplace_back(work, 9); // more than there are: takes them all
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(done, 25);
    EXPECT_LE(peak, 4);
    EXPECT_GT(peak, 1) << "small pieces ran side by side";
}

}
