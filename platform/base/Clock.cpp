/*
 * Turns epoch seconds into local fields and back through the C library, and holds the one clock
 * that the process shares. The shared clock is created on first use and guarded by a mutex.
 */
#include "platform/base/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

namespace platform {

namespace {
std::mutex g_clockMutex;
std::shared_ptr<Clock> g_clock;
}

LocalTime Clock::toLocal(double epochSeconds)
{
    // A plain cast rounds towards zero: -0.5 must become second -1, not 0.
    std::time_t t = static_cast<std::time_t>(std::floor(epochSeconds));
    std::tm tm {};
    // localtime_r need not look at TZ again by itself.
    tzset();
    localtime_r(&t, &tm);
    return LocalTime { tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday };
}

double Clock::fromLocal(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Lets mktime work out whether daylight-saving time applies.
    tm.tm_isdst = -1;
    tzset();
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
