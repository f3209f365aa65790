/*
 * Counts failed logins in one map for both accounts and addresses, told apart by their key prefix,
 * and turns the counts into timed locks. A caller asks mayTry before checking a password and
 * reports the result through failed or succeeded. These three take the mutex; locked, count and
 * forgetOld rely on it being held already.
 */
#include "backend/server/LoginThrottle.h"

#include <algorithm>
#include <cctype>

namespace velnor::backend {

namespace {

// Beyond this many counts the old ones are dropped, so a flood of made-up e-mails cannot
// grow the table without end.
constexpr std::size_t kPruneAbove = 10'000;

}

// Lower-casing makes spellings of an e-mail that differ only in case share one count.
std::string LoginThrottle::accountKey(const std::string& email)
{
    std::string key = "account ";
    for (unsigned char c : email)
        key += static_cast<char>(std::tolower(c));
    return key;
}

bool LoginThrottle::locked(const std::string& key, std::int64_t now) const
{
    auto it = m_counts.find(key);
    return it != m_counts.end() && now < it->second.lockedUntil;
}

bool LoginThrottle::mayTry(const std::string& email, const std::string& address)
{
    std::lock_guard lock(m_mutex);
    std::int64_t now = m_clock.millis();
    return !locked(accountKey(email), now) && !locked(addressKey(address), now);
}

void LoginThrottle::count(const std::string& key, int free, std::int64_t now)
{
    Count& c = m_counts[key];
    if (c.failures > 0 && now - c.lastFailure >= kForgetMillis)
        c = Count {};
    ++c.failures;
    c.lastFailure = now;
    int beyond = c.failures - free;
    if (beyond <= 0)
        return;
    // An account's sixth failure locks it for 1 second, the seventh for 2, the tenth for 16; from
    // the sixteenth on, 1,024 seconds or more are cut to 900. Capping the shift at 20 keeps a long
    // run of failures from overflowing it.
    std::int64_t lock = kFirstLockMillis << std::min(beyond - 1, 20);
    c.lockedUntil = now + std::min(lock, kLongestLockMillis);
}

void LoginThrottle::failed(const std::string& email, const std::string& address)
{
    std::lock_guard lock(m_mutex);
    std::int64_t now = m_clock.millis();
    count(accountKey(email), kFreeAccountFailures, now);
    count(addressKey(address), kFreeAddressFailures, now);
    if (m_counts.size() > kPruneAbove)
        forgetOld(now);
    // If dropping the hour-old counts was not enough, every entry not locked right now goes too,
    // even a recent one. Running locks are kept, so filling the table does not lift them.
    if (m_counts.size() > kPruneAbove)
        std::erase_if(m_counts, [now](const auto& entry) { return now >= entry.second.lockedUntil; });
}

void LoginThrottle::succeeded(const std::string& email)
{
    std::lock_guard lock(m_mutex);
    m_counts.erase(accountKey(email));
}

void LoginThrottle::forgetOld(std::int64_t now)
{
    std::erase_if(m_counts, [now](const auto& entry) {
        return now >= entry.second.lockedUntil && now - entry.second.lastFailure >= kForgetMillis;
    });
}

}
