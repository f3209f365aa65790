// The figures the week, the charts and the report share, from a real database.
#include "tests/app/model/records/RecordStoreFixture.h"

#include "app/model/records/GrowthChartPainter.h"
#include "app/model/records/RecordCharts.h"
#include "app/model/records/RecordFigures.h"
#include "app/model/records/RecordRange.h"
#include "app/model/records/SleepJoin.h"
#include "app/model/records/SleepPattern.h"
#include "app/model/records/WeekSummary.h"

#include <gtest/gtest.h>

namespace {

using velnor::test::RecordStoreFixture;
using Period = SleepJoin::Period;

constexpr int day = 24 * 60;

TEST(SleepJoin, PiecesOfANightBecomeOnePeriod)
{
    struct Case {
        const char* what;
        std::vector<SleepJoin::Piece> pieces;
        std::vector<Period> periods;
    };
    const Case cases[] = {
        { "head and tail", { { 0, 21 * 60, day }, { 1, 0, 6 * 60 } }, { { 21 * 60, day + 6 * 60 } } },
        { "stored tail first", { { 1, 0, 6 * 60 }, { 0, 21 * 60, day } }, { { 21 * 60, day + 6 * 60 } } },
        { "whole days between", { { 0, 22 * 60, day }, { 1, 0, day }, { 2, 0, 60 } }, { { 22 * 60, 2 * day + 60 } } },
        { "a head without its tail", { { 0, 21 * 60, day }, { 2, 0, 60 } }, { { 21 * 60, day }, { 2 * day, 2 * day + 60 } } },
        { "a day's nap is no tail", { { 0, 21 * 60, day }, { 1, 60, 120 } }, { { 21 * 60, day }, { day + 60, day + 120 } } },
        { "two tails: the first stored joins", { { 0, 21 * 60, day }, { 1, 0, 300 }, { 1, 0, 120 } }, { { 21 * 60, day + 300 }, { day, day + 120 } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SleepJoin::joinAcrossMidnight(c.pieces), c.periods) << c.what;
}

TEST(GrowthChartAxis, ReachesTheLaterOfTheLatestMeasurementAndTheAge)
{
    EXPECT_EQ(GrowthChartPainter::monthsFor(20, 0), 6);
    EXPECT_EQ(GrowthChartPainter::monthsFor(150, 0), 6);    // 4.9 months and a month after: within the half year
    EXPECT_EQ(GrowthChartPainter::monthsFor(160, 0), 12);   // 5.3 months
    EXPECT_EQ(GrowthChartPainter::monthsFor(60, 400), 18);  // a measurement at two months, a baby of 13
    EXPECT_EQ(GrowthChartPainter::monthsFor(1000, 1100), 42);
    EXPECT_EQ(GrowthChartPainter::monthsFor(1800, 2500), 60); // the tables end at five years
}

class RecordFigures_ : public RecordStoreFixture {
protected:
    static void sql(const std::string& script)
    {
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(db.executeScript(script.c_str())) << script;
    }
};

TEST_F(RecordFigures_, ADayAddsUpItsRecordsAndANightCountsOnEachOfItsDays)
{
    sql("INSERT INTO Sleeping (Date, StartTime, EndTime) VALUES ('2011-06-08', '21:00', '23:59'), ('2011-06-09', '00:00', '06:30'),"
        " ('2011-06-09', '13:00', '12:00'), ('2011-06-09', 'x', '14:00'), ('2011-6-9', '01:00', '02:00');"
        "INSERT INTO feeding (Date, Time, Volume) VALUES ('2011-06-08', '22:00', '100'), ('2011-06-09', '03:00', '90.5'),"
        " ('2011-06-09', '07:00', '80ml'), ('2011-06-09', 'later', ''), ('2011-06-08 ', '23:00', '60');"
        "INSERT INTO feeding (Date, Time, Volume, Action) VALUES ('2011-06-09', '08:00', '500', 'D');"
        "INSERT INTO Diapers (Date, Time, Color) VALUES ('2011-06-09', '07:00', '4'), ('2011-06-09', '08:00', '7'), ('2011-06-09', '09:00', '');");
    const auto range = RecordRange::read({ 2011, 6, 8, 0, 0 }, 3);
    const auto days = RecordFigures::ofDays(range);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].sleepMinutes, 180);
    // An end before its start runs to midnight, as the record home draws it (660 minutes); no time
    // adds nothing; "2011-6-9" and "2011-06-08 " are no days of the list.
    EXPECT_EQ(days[1].sleepMinutes, 390 + 660);
    EXPECT_EQ(days[1].feedings, 3);       // the deleted one is gone, the one without a time still counts
    EXPECT_EQ(days[1].measuredFeedings, 1);
    EXPECT_DOUBLE_EQ(days[1].volume, 90.5);
    EXPECT_EQ(days[1].diapers, (std::array<int, 5> { 0, 0, 0, 0, 1 }));
    EXPECT_EQ(days[1].otherDiapers, 2);
    EXPECT_EQ(days[0].feedings, 1);
    EXPECT_FALSE(days[2].hasRecords());

    // The week reads the same figures.
    const auto week = WeekSummary::read({ 2011, 6, 9, 0, 0 });
    EXPECT_EQ(week.back().sleepMinutes, days[1].sleepMinutes);
    EXPECT_DOUBLE_EQ(week.back().volume, days[1].volume);

    // The pattern joins the night across the two columns; its bars add up to each day's sleep.
    const SleepPattern pattern = SleepPattern::of(range, 3);
    ASSERT_EQ(pattern.sleeps.size(), 3u);
    EXPECT_EQ(pattern.sleeps[0], (SleepPattern::Bar { 0, 21 * 60, day, false, true }));
    EXPECT_EQ(pattern.sleeps[1], (SleepPattern::Bar { 1, 0, 390, true, false }));
    EXPECT_EQ(pattern.sleeps[2], (SleepPattern::Bar { 1, 13 * 60, day, false, false }));
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(pattern.sleepMinutes(c), days[static_cast<std::size_t>(c)].sleepMinutes) << c;
    EXPECT_EQ(pattern.feedings.size(), 3u);
    EXPECT_EQ(pattern.diapers.size(), 3u);

    // The first shown column still knows its night began the day before.
    const SleepPattern fromSecond = SleepPattern::of(range, 2);
    ASSERT_FALSE(fromSecond.sleeps.empty());
    EXPECT_EQ(fromSecond.sleeps[0], (SleepPattern::Bar { 0, 0, 390, true, false }));
}

TEST_F(RecordFigures_, AveragesStartWhenTheLogAndTheBabyDo)
{
    // Nothing on 06-01 to 06-03, then three days of 4, 6 and 0 feedings (06-06 empty).
    sql("INSERT INTO feeding (Date, Time, Volume) VALUES ('2011-06-04', '08:00', '100'), ('2011-06-04', '11:00', '100'), ('2011-06-04', '14:00', 'x'),"
        " ('2011-06-04', '17:00', '50'), ('2011-06-05', '01:00', '60'), ('2011-06-05', '04:00', '60'), ('2011-06-05', '07:00', '60'),"
        " ('2011-06-05', '10:00', '60'), ('2011-06-05', '13:00', '60'), ('2011-06-05', '16:00', '60');"
        "INSERT INTO Sleeping (Date, StartTime, EndTime) VALUES ('2011-06-04', '00:00', '06:00');");
    const auto days = RecordFigures::ofDays(RecordRange::read({ 2011, 6, 1, 0, 0 }, 6));
    const RecordFigures::Averages all = RecordFigures::average(days, 30);
    EXPECT_EQ(all.days, 3);
    EXPECT_DOUBLE_EQ(all.feedings, 10.0 / 3);
    EXPECT_DOUBLE_EQ(all.volume, 610.0 / 3);
    EXPECT_DOUBLE_EQ(all.sleepHours, 2);
    const RecordFigures::Averages sinceBirth = RecordFigures::average(days, 30, DateFields { 2011, 6, 5, 0, 0 });
    EXPECT_EQ(sinceBirth.days, 2);
    EXPECT_DOUBLE_EQ(sinceBirth.feedings, 3);
    EXPECT_EQ(RecordFigures::average(days, 30, DateFields { 2011, 7, 1, 0, 0 }).days, 0);
}

TEST_F(RecordFigures_, FeedingIntervalsRunAcrossMidnightAndBreakAtAnEmptyDay)
{
    sql("INSERT INTO feeding (Date, Time) VALUES ('2011-06-01', '22:00'), ('2011-06-01', '16:00'), ('2011-06-02', '01:00'),"
        " ('2011-06-02', 'x'), ('2011-06-02', '05:30'), ('2011-06-04', '06:00'), ('2011-06-04', '09:00');");
    const auto range = RecordRange::read({ 2011, 6, 1, 0, 0 }, 4);
    const auto intervals = RecordFigures::feedingIntervals(range);
    EXPECT_EQ(intervals, (std::vector<std::vector<int>> { { 360 }, { 180, 270 }, {}, { 180 } }));
    EXPECT_DOUBLE_EQ(*RecordFigures::meanIntervalHours(intervals, 1, 1), 3.75);
    EXPECT_DOUBLE_EQ(*RecordFigures::meanIntervalHours(intervals, 3, 7), (360 + 180 + 270 + 180) / 4.0 / 60);
    EXPECT_FALSE(RecordFigures::meanIntervalHours(intervals, 2, 1));

    // The totals chart of the same days: its bars are the days' figures, its line their 7-day average.
    const RecordCharts charts = RecordCharts::of(range, 2);
    ASSERT_EQ(charts.days.size(), 2u);
    EXPECT_EQ(charts.totals[RecordCharts::Feedings].values, (std::vector<std::optional<double>> { 0.0, 2.0 }));
    EXPECT_DOUBLE_EQ(*charts.totals[RecordCharts::Feedings].average.back(), 7.0 / 4);
    EXPECT_FALSE(charts.totals[RecordCharts::Intervals].values[0]);
    EXPECT_DOUBLE_EQ(*charts.totals[RecordCharts::Intervals].average.back(), (360 + 180 + 270 + 180) / 4.0 / 60);
}

}
