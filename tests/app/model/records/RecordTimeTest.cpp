/*
 * Checks the rules that turn stored time texts into minutes, display text, sort order and
 * positions on the day's timeline. The tests are tables of cases over functions that need neither
 * database nor clock, and a failed case prints its input while the others still run. The last test
 * ties two of the modules together: the minutes a week counts must end where the drawn bar ends.
 */
#include "app/model/records/RecordTime.h"
#include "app/model/records/TimelineGeometry.h"
#include "app/model/records/WeekSummary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Only two digits, a colon and two digits pass, with hours to 23 and minutes to 59: "08:01" is 8 *
// 60 + 1 = 481. All else gives no value rather than 0, which is midnight.
TEST(RecordTime, ParseTimeReadsOnlyTimesOfDay)
{
    const struct {
        const char* text;
        std::optional<int> minutes;
    } cases[] = {
        { "00:00", 0 }, { "08:01", 481 }, { "8:05", std::nullopt }, { "23:59", 1439 },
        { "abc", std::nullopt }, { "", std::nullopt }, { "24:00", std::nullopt }, { "12:60", std::nullopt },
        { "12:5", std::nullopt }, { "-1:30", std::nullopt }, { "123:00", std::nullopt }, { "12:30:00", std::nullopt },
        { ":30", std::nullopt }, { "12:", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordTime::parseTime(c.text), c.minutes) << c.text;
}

TEST(RecordTime, AmPmTextPutsMidnightAndNoonOnTheRightSide)
{
    // Morning hours keep their leading zero while hours from 13 on lose it: "08:30am" but
    // "1:00pm". Text that is no time comes back unchanged.
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        { "00:15", "12:15am" }, { "08:30", "08:30am" }, { "11:59", "11:59am" }, { "12:05", "12:05pm" },
        { "12:30", "12:30pm" }, { "13:00", "1:00pm" }, { "23:40", "11:40pm" }, { "abc", "abc" }, { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordTime::amPmText(c.stored), c.shown) << c.stored;
}

TEST(RecordTime, LengthTextIsNeverNegative)
{
    // Hours appear only above 60 minutes, so a full hour is still "60分钟" and 61 minutes are
    // "1小时1分钟".
    const struct {
        const char* start;
        const char* end;
        const char* text;
    } cases[] = {
        { "21:30", "23:59", "2小时29分钟" }, { "10:00", "11:00", "60分钟" }, { "10:00", "11:01", "1小时1分钟" },
        { "10:00", "10:00", "0分钟" }, { "13:00", "12:00", "" }, { "abc", "12:00", "" }, { "10:00", "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordTime::lengthText(c.start, c.end), c.text) << c.start << " - " << c.end;
}

TEST(RecordTime, OrderByTimeIsStableWithUnreadableTimesFirst)
{
    EXPECT_EQ(RecordTime::orderByTime({ "09:00", "07:30", "09:00" }), (std::vector<std::size_t> { 1, 0, 2 }));
    // The result holds indexes, not times: the unreadable 1 and 3 in their given order, then the
    // two 08:00 at 2 and 4, then 0.
    EXPECT_EQ(RecordTime::orderByTime({ "10:00", "abc", "08:00", "", "08:00" }), (std::vector<std::size_t> { 1, 3, 2, 4, 0 }));
    EXPECT_TRUE(RecordTime::orderByTime({}).empty());
}

TEST(TimelineGeometry, MarksSitAtTheirHalfHourRoundedUp)
{
    using Span = TimelineGeometry::Span;
    // A slot is half an hour and 17 high, a mark two slots. 08:00 is slot 16, so 16 * 17 = 272;
    // 08:01 rounds up to slot 17, which is 289.
    const struct {
        const char* time;
        std::optional<Span> span;
    } cases[] = {
        { "00:00", Span { 0, 34 } }, { "08:00", Span { 272, 34 } }, { "08:01", Span { 289, 34 } },
        { "08:29", Span { 289, 34 } }, { "08:30", Span { 289, 34 } }, { "23:59", Span { 816, 34 } }, { "abc", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimelineGeometry::markSpan(c.time), c.span) << c.time;
}

TEST(TimelineGeometry, BarsAreAtLeastTwoSlotsAndNeverNegative)
{
    using Span = TimelineGeometry::Span;
    // Both ends round up to a slot. 13:00 to 13:20 is slot 26 to 27, only 17 high, and is raised
    // to 34; 13:00 to 15:00 keeps its four slots, 68.
    const struct {
        const char* start;
        const char* end;
        std::optional<Span> span;
    } cases[] = {
        { "13:00", "13:20", Span { 442, 34 } },
        { "13:00", "13:00", Span { 442, 34 } },
        { "13:00", "15:00", Span { 442, 68 } },
        { "23:30", "23:59", Span { 799, 34 } },
        { "00:00", "23:59", Span { 0, 816 } },
        // An end before the start runs to the end of the day.
        { "22:00", "00:00", Span { 748, 68 } },
        { "23:45", "01:00", Span { 816, 34 } },
        { "abc", "10:00", std::nullopt },
        { "10:00", "abc", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimelineGeometry::barSpan(c.start, c.end), c.span) << c.start << " - " << c.end;
}

// The record home and the week read a stored period by one rule: what the bar covers is what
// the week counts, an end before the start included (it runs to midnight in both).
TEST(TimelineGeometry, TheWeekCountsWhatTheRecordHomeDraws)
{
    // An end of 23:59 counts as midnight, so 21:30 gives 150 minutes, not 149. The periods are all
    // longer than two slots, so the least bar height cannot blur the comparison.
    const struct {
        const char* start;
        const char* end;
        int minutes;
    } cases[] = {
        { "13:00", "15:00", 120 }, { "21:30", "23:59", 150 }, { "22:00", "00:00", 120 }, { "22:00", "06:00", 120 }, { "00:00", "23:59", 24 * 60 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WeekSummary::periodMinutes(c.start, c.end), c.minutes) << c.start << " - " << c.end;
        const auto bar = TimelineGeometry::barSpan(c.start, c.end);
        ASSERT_TRUE(bar);
        // For 13:00 and 120 minutes the bar ends at 442 + 68 = 510, which is slot 30 times 17.
        EXPECT_EQ(bar->y + bar->height, TimelineGeometry::slotHeight * TimelineGeometry::slotOf(*RecordTime::parseTime(c.start) + c.minutes))
            << c.start << " - " << c.end;
    }
}

}
