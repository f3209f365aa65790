#include "platform/base/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

namespace {
std::mutex g_clockMutex;
std::shared_ptr<Clock> g_clock;

// The zone rules are read again (tzset) when TZ changes, and without TZ at most once a second:
// tzset looks the system's zone file up on every call, which costs more than a conversion.
class ZoneRules {
public:
    static void keepCurrent()
    {
        static ZoneRules rules;
        rules.check();
    }

private:
    void check()
    {
        const char* tz = std::getenv("TZ");
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard lock(m_mutex);
        const bool same = m_read && (tz ? m_hasTz && m_tz == tz : !m_hasTz);
        if (same && (tz || now - m_readAt < std::chrono::seconds(1)))
            return;
        tzset();
        m_read = true;
        m_hasTz = tz != nullptr;
        m_tz = tz ? tz : "";
        m_readAt = now;
    }

    std::mutex m_mutex;
    bool m_read = false;
    bool m_hasTz = false;
    std::string m_tz;
    std::chrono::steady_clock::time_point m_readAt;
};

// Seconds from the epoch to a wall-clock moment counted as if it were UTC. Months out of
// range roll over into years, the other fields by plain arithmetic, as mktime's do.
long long wallSeconds(long long year, int month, long long day, long long hour, long long minute, long long second)
{
    const int monthIndex = ((month - 1) % 12 + 12) % 12; // 0 = January
    year += (month - 1 - monthIndex) / 12;
    // Days in the civil calendar, counted in years that begin in March (so February's length
    // is the last thing in a year), in eras of 400 years.
    const long long y = year - (monthIndex < 2 ? 1 : 0);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfEra = y - era * 400;
    const long long dayOfYear = (153 * ((monthIndex + 10) % 12) + 2) / 5;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const long long days = era * 146097 + dayOfEra - 719468 + (day - 1);
    return ((days * 24 + hour) * 60 + minute) * 60 + second;
}

// The last offset found (moment minus wall time), where the next search starts, as mktime
// keeps it: which of the two moments of an hour that happens twice is given depends on it.
std::mutex g_searchMutex;
long long g_lastOffset = 0;

// The moment whose local time is `wall` (wallSeconds), found as mktime finds it: from the
// last offset, stepping by the difference of the wall times until they agree. In an hour the
// clocks skip the steps swing between two moments, and the one in summer time is given (the
// wall time moved on by the size of the skip). None when no moment was found in a few steps.
std::optional<std::time_t> momentOf(long long wall)
{
    std::lock_guard lock(g_searchMutex);
    long long t = wall + g_lastOffset;
    long long t1 = t, t2 = t;
    bool dst2 = false;
    std::tm tm {};
    for (int probes = 6;; --probes) {
        const auto moment = static_cast<std::time_t>(t);
        if (static_cast<long long>(moment) != t || !localtime_r(&moment, &tm))
            return std::nullopt;
        const long long guess = wall - tm.tm_gmtoff;
        if (guess == t)
            break;
        if (t == t1 && t != t2) {
            // Swinging between two moments: the summer-time one is taken.
            if (tm.tm_isdst <= 0 && dst2)
                t = t2;
            break;
        }
        if (probes == 1)
            return std::nullopt;
        t1 = t2;
        t2 = t;
        t = guess;
        dst2 = tm.tm_isdst != 0;
    }
    g_lastOffset = t - wall;
    return static_cast<std::time_t>(t);
}
}

LocalTime Clock::toLocal(double epochSeconds)
{
    std::time_t t = static_cast<std::time_t>(std::floor(epochSeconds));
    std::tm tm {};
    ZoneRules::keepCurrent();
    localtime_r(&t, &tm);
    return LocalTime { tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday };
}

double Clock::fromLocal(int year, int month, int day, int hour, int minute, int second)
{
    // mktime's own search, without the look at the zone file it makes on every call.
    ZoneRules::keepCurrent();
    // Seconds outside a minute are set aside for the search and added after, as mktime does.
    const int inMinute = std::clamp(second, 0, 59);
    if (auto moment = momentOf(wallSeconds(year, month, day, hour, minute, inMinute)))
        return static_cast<double>(*moment) + (second - inMinute);
    // Far outside the zone's table: mktime's answer (or its -1).
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm));
}

std::shared_ptr<Clock> Clock::shared()
{
    std::lock_guard lock(g_clockMutex);
    if (!g_clock)
        g_clock = std::make_shared<RealClock>();
    return g_clock;
}

void Clock::setShared(std::shared_ptr<Clock> clock)
{
    std::lock_guard lock(g_clockMutex);
    // After a null pointer, the next shared() makes a new RealClock.
    g_clock = std::move(clock);
}

double RealClock::now() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}
