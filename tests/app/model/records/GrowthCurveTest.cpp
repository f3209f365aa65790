/*
 * Checks how stored growth rows turn into points of age and value, how a text is read as a number,
 * and how the latest point is worded as a percentile. The rows helper arranges plain string
 * records in the column layout that fromRows takes. The last test is about WeekSummary and counts
 * the minutes of a period within its own day.
 */
#include "app/model/records/GrowthCurve.h"
#include "app/model/records/store/Track_SqliteObject.h"
#include "app/model/records/WeekSummary.h"

#include <gtest/gtest.h>

namespace {

using Value = Track_SqliteObject::Value;
using Measure = GrowthStandard::Measure;
using Sex = GrowthStandard::Sex;

// Growth rows as the store gives them: Date, RecordID, Time, Height, Weight, Content.
Track_SqliteObject::SourceArray rows(const std::vector<std::array<std::string, 4>>& records)
{
    // One inner vector per field, not per record: each record appends one value to each of the
    // six, so the same index across them makes up one row.
    Track_SqliteObject::SourceArray out(6);
    std::int64_t id = 1;
    for (const auto& r : records) {
        out[0].emplace_back(r[0]);
        out[1].emplace_back(id++);
        out[2].emplace_back(r[1]);
        out[3].emplace_back(r[2]);
        out[4].emplace_back(r[3]);
        out[5].emplace_back(std::string());
    }
    return out;
}

TEST(GrowthCurve, PoundsBecomeKilogramsAndWhatIsNoMeasurementIsLeftOut)
{
    // The newest row comes first here while the expected points run by age, so the result must not
    // depend on row order. Five years are 1826 days, so 2016-01-02 is day 1827 and falls out.
    auto m = GrowthCurve::fromRows("2011-01-01", rows({
                                                     { "2011-07-02", "09:00", "67.6", "17.5" }, // day 182
                                                     { "2011-01-01", "10:00", "50", "7.4" },    // birth
                                                     { "2010-12-31", "10:00", "49", "7" },      // before the birth
                                                     { "2016-01-02", "10:00", "110", "40" },    // past five years
                                                     { "2011-03-01", "10:00", "abc", "" },      // neither a number
                                                     { "2011-04-01", "10:00", "60.", "12lbs" }, // height only
                                                     { "bad", "10:00", "60", "12" },
                                                 }));
    ASSERT_EQ(m.weight.size(), 2u);
    EXPECT_EQ(m.weight[0].ageDays, 0);
    EXPECT_NEAR(m.weight[0].value, 7.4 * 0.45359237, 1e-9);
    EXPECT_EQ(m.weight[1].ageDays, 182);
    EXPECT_NEAR(m.weight[1].value, 7.93787, 1e-4);
    // Height and weight are judged separately: "60." still reads as 60 at day 90, while "12lbs" in
    // the same row drops only the weight. That leaves lengths 50, 60 and 67.6.
    ASSERT_EQ(m.length.size(), 3u);
    EXPECT_EQ(m.length[1].ageDays, 90);
    EXPECT_DOUBLE_EQ(m.length[1].value, 60);
    EXPECT_TRUE(GrowthCurve::fromRows("", rows({ { "2011-07-02", "09:00", "67.6", "17.5" } })).weight.empty());
}

TEST(GrowthCurve, ANumberIsAPlainDecimalAboveZero)
{
    // Leading zeros are accepted, but a zero, a sign, a leading space, a unit or a second point
    // refuses the whole text instead of reading the part before it.
    const std::pair<const char*, std::optional<double>> cases[] = {
        { "120", 120.0 }, { "007", 7.0 }, { "62.5", 62.5 }, { "1234567890", 1234567890.0 }, { "0", std::nullopt }, { "00", std::nullopt },
        { "0.0", std::nullopt }, { "", std::nullopt }, { "80ml", std::nullopt }, { "-5", std::nullopt }, { "1.2.3", std::nullopt }, { " 90", std::nullopt },
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(GrowthCurve::number(text), value) << text;
}

TEST(GrowthCurve, TheLatestMeasurementIsWrittenAsAPercentile)
{
    // 17.5 lbs = 7.94 kg, the median of a boy at six months; 9.72 kg is his 97th percentile.
    EXPECT_EQ(GrowthCurve::percentileText(Measure::Weight, Sex::Boy, { { 0, 3.3 }, { 183, 17.5 * GrowthCurve::kilogramsPerPound } }), "体重 第50百分位");
    EXPECT_EQ(GrowthCurve::percentileText(Measure::Weight, Sex::Boy, { { 183, 9.73 } }), "体重 第97百分位");
    // The same weight ranks higher for a girl, whose curve lies lower at this age, so the sex must
    // reach the lookup.
    EXPECT_EQ(GrowthCurve::percentileText(Measure::Weight, Sex::Girl, { { 183, 9.73 } }), "体重 第99百分位");
    // Outside percentiles 1 to 99 the text names the limit passed, not a number.
    EXPECT_EQ(GrowthCurve::percentileText(Measure::LengthHeight, Sex::Boy, { { 0, 40 } }), "身高 低于第1百分位");
    EXPECT_EQ(GrowthCurve::percentileText(Measure::Weight, Sex::Boy, { { 0, 6 } }), "体重 高于第99百分位");
    EXPECT_EQ(GrowthCurve::percentileText(Measure::Weight, Sex::Boy, {}), "");
}

TEST(WeekSummary, APeriodCountsItsMinutesOnItsOwnDay)
{
    // An end of 23:59 counts as midnight, so the two pieces of a night, 150 and 375 minutes, add
    // up to the full 525.
    EXPECT_EQ(WeekSummary::periodMinutes("21:30", "23:59"), 150); // the first day of a night, to midnight
    EXPECT_EQ(WeekSummary::periodMinutes("00:00", "06:15"), 375);
    EXPECT_EQ(WeekSummary::periodMinutes("00:00", "23:59"), 24 * 60);
    EXPECT_EQ(WeekSummary::periodMinutes("10:00", "09:00"), 14 * 60); // an end before the start: to midnight
    EXPECT_EQ(WeekSummary::periodMinutes("x", "09:00"), 0);
}

}
