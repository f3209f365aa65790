/*
 * Pins down the calendar functions with tables of dates: month lengths, day arithmetic,
 * comparison, texts, parsing and the way to epoch seconds and back. The fixture fixes the time
 * zone before each test, since epoch values depend on local time, and puts the real clock back
 * afterwards. DateFields lists year, month, day, hour and minute in that order.
 */
#include "platform/base/Calendar.h"

#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using platform::DateFields;
namespace calendar = platform::calendar;

namespace {

// Local time is Shanghai's (no daylight saving), whatever the machine says.
class CalendarTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("TZ", "Asia/Shanghai", 1); }
    void TearDown() override
    {
        unsetenv("TZ");
        // The shared clock is global, so a virtual one set by a test would otherwise still be
        // there for the next.
        platform::Clock::setShared(std::make_shared<platform::RealClock>());
    }
};

}

TEST_F(CalendarTest, DaysInMonthKnowsLeapYearsAndRefusesMonthsOutsideTheYear)
{
    // 1900 divides by 100 but not by 400 and has no leap day; 2000 divides by 400 and has one.
    // Months 0 and 13 give 0 days.
    struct Case {
        int year, month, days;
    } cases[] = {
        { 2011, 1, 31 }, { 2011, 2, 28 }, { 2012, 2, 29 }, { 1900, 2, 28 }, { 2000, 2, 29 },
        { 2011, 4, 30 }, { 2011, 12, 31 }, { 2011, 0, 0 }, { 2011, 13, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(calendar::daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    EXPECT_TRUE(calendar::isValid({ 2012, 2, 29, 23, 59 }));
    EXPECT_FALSE(calendar::isValid({ 2011, 2, 29, 0, 0 }));
    // Hours end at 23, so 24:00 is not taken as the next day's midnight.
    EXPECT_FALSE(calendar::isValid({ 2011, 6, 10, 24, 0 }));
    EXPECT_FALSE(calendar::isValid({ 2011, 6, 0, 0, 0 }));
}

TEST_F(CalendarTest, AddingDaysRollsOverMonthsAndYearsAndKeepsTheTimeOfDay)
{
    // The long steps show the leap year: 365 days lead from 1 January 2011 to 1 January 2012, but
    // it takes 366 to reach 2013, and 366 to come back.
    struct Case {
        DateFields from;
        int days;
        DateFields to;
    } cases[] = {
        { { 2011, 6, 10, 8, 5 }, 1, { 2011, 6, 11, 8, 5 } },
        { { 2011, 6, 30, 0, 0 }, 1, { 2011, 7, 1, 0, 0 } },
        { { 2011, 12, 31, 23, 59 }, 1, { 2012, 1, 1, 23, 59 } },
        { { 2012, 1, 1, 0, 0 }, -1, { 2011, 12, 31, 0, 0 } },
        { { 2012, 2, 28, 0, 0 }, 1, { 2012, 2, 29, 0, 0 } },
        { { 2011, 2, 28, 0, 0 }, 1, { 2011, 3, 1, 0, 0 } },
        { { 2012, 3, 1, 0, 0 }, -1, { 2012, 2, 29, 0, 0 } },
        { { 2011, 3, 1, 0, 0 }, -1, { 2011, 2, 28, 0, 0 } },
        { { 2011, 1, 1, 0, 0 }, 365, { 2012, 1, 1, 0, 0 } },
        { { 2012, 1, 1, 0, 0 }, 366, { 2013, 1, 1, 0, 0 } },
        { { 2013, 1, 1, 0, 0 }, -366, { 2012, 1, 1, 0, 0 } },
        { { 2011, 6, 10, 0, 0 }, 0, { 2011, 6, 10, 0, 0 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(calendar::addDays(c.from, c.days), c.to) << calendar::dayText(c.from) << " + " << c.days;
}

TEST_F(CalendarTest, DaysCompareByDayAloneAndUseCalendarYears)
{
    EXPECT_LT(calendar::compareDays({ 2011, 12, 31, 23, 59 }, { 2012, 1, 1, 0, 0 }), 0);
    EXPECT_GT(calendar::compareDays({ 2011, 7, 1 }, { 2011, 6, 30 }), 0);
    // The hours differ by 22, but the day is the same, so the result is 0.
    EXPECT_EQ(calendar::compareDays({ 2011, 6, 10, 23, 0 }, { 2011, 6, 10, 1, 0 }), 0);
    // 30 and 31 December 2012 fall in the first week of 2013; they stay in 2012.
    for (int day : { 29, 30, 31 }) {
        DateFields f = calendar::fromEpoch(calendar::toEpoch({ 2012, 12, day, 12, 0 }));
        EXPECT_EQ(f, (DateFields { 2012, 12, day, 12, 0 }));
        // A format that uses the year of the week would print 2013-12-31 for the last of these
        // days.
        EXPECT_EQ(calendar::dayText(f), "2012-12-" + std::to_string(day));
    }
}

TEST_F(CalendarTest, TextsPadAsTheirFormatsSay)
{
    // Day and time are padded to two digits, while the Chinese text is not: 1 June gives 06-01 in
    // one and 6月1日 in the other.
    struct Case {
        DateFields fields;
        const char* day;
        const char* time;
        const char* chinese;
    } cases[] = {
        { { 2011, 6, 1, 8, 5 }, "2011-06-01", "08:05", "2011年6月1日" },
        { { 2011, 12, 31, 23, 59 }, "2011-12-31", "23:59", "2011年12月31日" },
        { { 2012, 1, 9, 0, 0 }, "2012-01-09", "00:00", "2012年1月9日" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(calendar::dayText(c.fields), c.day);
        EXPECT_EQ(calendar::timeText(c.fields), c.time);
        EXPECT_EQ(calendar::chineseDayText(c.fields), c.chinese);
    }
    EXPECT_EQ(calendar::dateTimeText(platform::Clock::fromLocal(2011, 6, 1, 8, 5, 7)), "2011-06-01 08:05:07");
    // A clock that stands at a known second makes the texts for the current time predictable.
    platform::Clock::setShared(std::make_shared<platform::VirtualClock>(platform::Clock::fromLocal(2012, 2, 29, 23, 59, 30)));
    EXPECT_EQ(calendar::localDateTimeNow(), "2012-02-29 23:59:30");
    // The fields have no place for seconds, so the 30 are dropped and the minute is not rounded
    // up.
    EXPECT_EQ(calendar::now(), (DateFields { 2012, 2, 29, 23, 59 }));
}

TEST_F(CalendarTest, ReadingTakesOnlyWellFormedRealDaysAndTimes)
{
    EXPECT_EQ(calendar::parseDay("2012-02-29"), (DateFields { 2012, 2, 29, 0, 0 }));
    // The strict reader wants four, two and two digits with dashes and nothing after them.
    // 2011-02-29 has the right shape but is no real day.
    for (const char* bad : { "2011-02-29", "2011-6-1", "2011-06-1", "11-06-01", "2011/06/01", "2011-13-01", "2011-06-01 ", "", "abc" })
        EXPECT_FALSE(calendar::parseDay(bad)) << bad;
    // A time alone leaves year, month and day at 0.
    EXPECT_EQ(calendar::parseTime("08:05"), (DateFields { 0, 0, 0, 8, 5 }));
    EXPECT_EQ(calendar::parseTime("23:59"), (DateFields { 0, 0, 0, 23, 59 }));
    for (const char* bad : { "24:00", "8:05", "08:60", "08-05", "abc", "" })
        EXPECT_FALSE(calendar::parseTime(bad)) << bad;
}

TEST_F(CalendarTest, EpochSecondsAndFieldsRoundTripAndOutOfRangeFieldsRollOver)
{
    const DateFields f { 2011, 6, 10, 8, 30 };
    EXPECT_EQ(calendar::toEpoch(f), platform::Clock::fromLocal(2011, 6, 10, 8, 30));
    EXPECT_EQ(calendar::fromEpoch(calendar::toEpoch(f)), f);
    // The second argument adds seconds within the minute; reading the fields back drops them, so
    // 59 still gives 08:30.
    EXPECT_EQ(calendar::fromEpoch(calendar::toEpoch(f, 59)), f);
    // The 32nd of December is carried over into the new year, not refused.
    EXPECT_EQ(calendar::fromEpoch(calendar::toEpoch({ 2011, 12, 32, 0, 0 })), (DateFields { 2012, 1, 1, 0, 0 }));
}

TEST_F(CalendarTest, DaysBetweenCountsWholeCalendarDaysWhateverTheHour)
{
    // One minute across midnight counts as a day, and twelve hours within a day as none. From the
    // last day of 2011 to the first of 2013 it is 1 day plus the 366 of 2012. The last case starts
    // before the epoch, where seconds are negative.
    struct Case {
        DateFields from, to;
        int days;
    };
    const Case cases[] = {
        { { 2011, 6, 10, 23, 59 }, { 2011, 6, 11, 0, 0 }, 1 },
        { { 2011, 6, 11, 0, 0 }, { 2011, 6, 10, 23, 59 }, -1 },
        { { 2011, 6, 10, 8, 0 }, { 2011, 6, 10, 20, 0 }, 0 },
        { { 2012, 2, 28, 0, 0 }, { 2012, 3, 1, 0, 0 }, 2 },
        { { 2011, 12, 31, 12, 0 }, { 2013, 1, 1, 12, 0 }, 367 },
        { { 1969, 12, 31, 0, 0 }, { 2000, 3, 1, 0, 0 }, 11018 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(calendar::daysBetween(c.from, c.to), c.days) << calendar::dayText(c.from) << " -> " << calendar::dayText(c.to);
    // Across the spring change in Berlin the night is an hour short; the count does not care.
    setenv("TZ", "Europe/Berlin", 1);
    // Only 23.5 hours pass between these two times, so dividing the seconds by a day's length
    // would give 0. TearDown clears this zone again.
    EXPECT_EQ(calendar::daysBetween({ 2026, 3, 28, 23, 30 }, { 2026, 3, 30, 0, 0 }), 2);
}

TEST_F(CalendarTest, LenientDaysTakeOneOrTwoDigitMonthsAndDays)
{
    // The strict reader refuses the forms with a single digit; this one reads all four as the same
    // day.
    for (const char* text : { "2011-6-5", "2011-06-05", "2011-6-05", "2011-06-5" })
        EXPECT_EQ(calendar::parseLenientDay(text), (DateFields { 2011, 6, 5, 0, 0 })) << text;
    // Leniency covers only the leading zero: the year still needs four digits, a month may not
    // have three, and the day must exist, which 30 February does not.
    for (const char* bad : { "2011-6-", "2011--5", "11-6-5", "2011-6-5 ", "2011-2-30", "2011-006-05", "2011/6/5", "" })
        EXPECT_FALSE(calendar::parseLenientDay(bad)) << bad;
}
