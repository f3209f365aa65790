/*
 * Checks how a date picker limits and rounds the date it holds, in date-and-time mode and in
 * date-only mode. Each test fixes the time zone first, then states expected instants as local
 * calendar fields. Dates come in through setDate and through wheel turns, and the minimum holds
 * for both.
 */
#include "platform/base/Clock.h"
#include "platform/ui/DatePicker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using namespace ui;
using platform::Clock;

// Must be constructed before a test's first fromLocal call, so that fields and instants convert in
// one zone on every machine. tzset makes the C library reread TZ.
struct LocalZone {
    LocalZone()
    {
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
    }
};

TEST(DatePicker, KeepsToItsMinuteIntervalAndMinimumDate)
{
    LocalZone zone;
    auto picker = DatePicker::create();
    picker->setMode(DatePickerMode::DateAndTime);
    picker->setMinuteInterval(5);
    struct Case {
        const char* what;
        double set;
        double expected;
    };
    // Deliberately off the five-minute grid: 8:02:30 lies between 8:00 and 8:05, so the earliest
    // date the picker may hold is 8:05.
    double min = Clock::fromLocal(2011, 6, 10, 8, 2, 30);
    const Case cases[] = {
        { "rounded down to the interval", Clock::fromLocal(2011, 6, 12, 14, 37, 59), Clock::fromLocal(2011, 6, 12, 14, 35) },
        { "on the interval already", Clock::fromLocal(2011, 6, 12, 14, 40), Clock::fromLocal(2011, 6, 12, 14, 40) },
        { "before the minimum: the first step at or after it", Clock::fromLocal(2011, 1, 1, 0, 0), Clock::fromLocal(2011, 6, 10, 8, 5) },
        { "between the minimum and its step", Clock::fromLocal(2011, 6, 10, 8, 4), Clock::fromLocal(2011, 6, 10, 8, 5) },
    };
    picker->setMinimumDate(min);
    for (const auto& c : cases) {
        picker->setDate(c.set);
        EXPECT_EQ(picker->date(), c.expected) << c.what;
    }
    // Turning the minute wheel moves by the interval and wraps within the hour.
    int changes = 0;
    picker->onValueChanged = [&] { ++changes; };
    picker->setDate(Clock::fromLocal(2011, 6, 12, 14, 55));
    // Minute 55 plus one step of 5 gives 60, which wraps to 0 without carrying into the hour:
    // 14:00, not 15:00.
    picker->turnWheel(2, 1);
    EXPECT_EQ(picker->date(), Clock::fromLocal(2011, 6, 12, 14, 0));
    EXPECT_EQ(picker->wheelText(2), "00");
    EXPECT_EQ(picker->wheelText(0), "6月12日 周日");
    // Turning the day wheel below the minimum stops at the minimum.
    picker->turnWheel(0, -30);
    EXPECT_EQ(picker->date(), Clock::fromLocal(2011, 6, 10, 8, 5));
    // One call for each wheel turn; the setDate to 14:55 made after the callback was set does not
    // count.
    EXPECT_EQ(changes, 2);
    // An interval that does not divide the hour is taken as one minute.
    picker->setMinuteInterval(7);
    EXPECT_EQ(picker->minuteInterval(), 1);
}

TEST(DatePicker, DateModeKeepsTheMinimumDayAndClampsShortMonths)
{
    LocalZone zone;
    auto picker = DatePicker::create();
    picker->setMode(DatePickerMode::Date);
    double now = Clock::fromLocal(2011, 6, 10, 8, 0);
    picker->setMinimumDate(now);
    picker->setDate(Clock::fromLocal(2011, 3, 1));
    // The result is the minimum itself, 8:00 included, not midnight of that day.
    EXPECT_EQ(picker->date(), now);
    picker->setDate(Clock::fromLocal(2012, 1, 31, 9, 30));
    picker->turnWheel(1, 1); // January 31 to February: the 29th of the leap year
    platform::LocalTime t = Clock::toLocal(picker->date());
    EXPECT_EQ(t.year, 2012);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 29);
    EXPECT_EQ(picker->wheelText(0), "2012年");
}

}
