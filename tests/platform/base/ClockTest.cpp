#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

double byMktime(int year, int month, int day, int hour, int minute, int second)
{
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

// Local wall times turn into the moments mktime gives, in zones with and without summer time,
// through the hours the clocks skip and the hours that happen twice, and with fields out of
// range; a change of TZ takes effect at the next call.
TEST(Clock, LocalTimesAreTheMomentsMktimeGives)
{
    struct Wall {
        int year, month, day, hour, minute, second;
    };
    const Wall odd[] = {
        { 2011, 6, 10, 8, 30, 0 }, { 2011, 13, 1, 0, 0, 0 }, { 2011, 0, 31, 12, 0, 0 }, { 2012, 2, 30, 25, 75, 61 },
        { 2011, 6, 0, -1, -30, -5 }, { 1969, 12, 31, 23, 59, 59 }, { 1901, 3, 1, 0, 0, 0 }, { 2100, 2, 29, 12, 0, 0 },
        { 2011, -14, 10, 0, 0, 0 }, { 2038, 1, 19, 3, 14, 8 },
    };
    for (const char* zone : { "Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Shanghai", "UTC0", "CST-8" }) {
        setenv("TZ", zone, 1);
        tzset();
        for (const Wall& w : odd)
            EXPECT_EQ(platform::Clock::fromLocal(w.year, w.month, w.day, w.hour, w.minute, w.second),
                byMktime(w.year, w.month, w.day, w.hour, w.minute, w.second))
                << zone << " " << w.year << "-" << w.month << "-" << w.day << " " << w.hour << ":" << w.minute << ":" << w.second;
        // Every ten minutes of the months the clocks change in, forwards and then backwards,
        // so that the search starts from each side of a change (mktime starts from the offset
        // it found last).
        for (int direction : { 1, -1 })
            for (int month : { 3, 4, 10, 11 })
                for (int step = 0; step < 31 * 144; ++step) {
                    const int at = direction > 0 ? step : 31 * 144 - 1 - step;
                    const int day = 1 + at / 144, h = at % 144 / 6, m = at % 6 * 10;
                    ASSERT_EQ(platform::Clock::fromLocal(2026, month, day, h, m, 0), byMktime(2026, month, day, h, m, 0))
                        << zone << " 2026-" << month << "-" << day << " " << h << ":" << m << " going " << direction;
                }
    }
    unsetenv("TZ");
    tzset();
}

}
