#pragma once

#include "backend/server/Clock.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace velnor::backend {

// Slows down password guessing. Each account and each client address may fail a few times
// in a row for free; every further failure locks it for twice as long as the last (from one
// second up to a quarter of an hour). While either is locked, a password is not even checked,
// the right one included; once the lock runs out the right password works again, and it
// clears the account's count. An address's count is cleared only by time, so one account's
// owner cannot wipe the count of the guesses made at others from the same address.
class LoginThrottle {
public:
    static constexpr int kFreeAccountFailures = 5;
    static constexpr int kFreeAddressFailures = 20;
    static constexpr std::int64_t kFirstLockMillis = 1'000;
    static constexpr std::int64_t kLongestLockMillis = 15 * 60 * 1'000;
    // A count whose last failure is this old starts again from nothing.
    static constexpr std::int64_t kForgetMillis = 60 * 60 * 1'000;

    explicit LoginThrottle(const Clock& clock) : m_clock(clock) {}

    // False while the account or the address is locked.
    bool mayTry(const std::string& email, const std::string& address);
    void failed(const std::string& email, const std::string& address);
    void succeeded(const std::string& email);

private:
    struct Count {
        int failures = 0;
        std::int64_t lastFailure = 0;
        std::int64_t lockedUntil = 0;
    };
    static std::string accountKey(const std::string& email);
    static std::string addressKey(const std::string& address) { return "address " + address; }
    bool locked(const std::string& key, std::int64_t now) const;
    void count(const std::string& key, int free, std::int64_t now);
    void forgetOld(std::int64_t now);

    const Clock& m_clock;
    std::mutex m_mutex;
    std::map<std::string, Count> m_counts;
};

}
