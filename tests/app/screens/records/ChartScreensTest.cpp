/*
 * Drives the chart screens of the baby records through the running app: the tests seed SQLite
 * rows, open the record home, tap through to a chart and compare the figures it holds with sums
 * done by hand. Rows have to be in the tables before the chart is opened, since no test makes a
 * chart reload after a later write. Expected day ranges end on 2026-12-18, the day the harness
 * clock shows. Several seeded rows exist to be rejected, being deleted, dated before birth,
 * unreadable or just outside the range.
 */
#include "tests/app/screens/records/RecordScreenHarness.h"

#include "app/screens/records/GrowthChartView.h"
#include "app/screens/records/RecordChartScreen.h"
#include "app/screens/records/RecordChartViews.h"
#include "app/screens/records/ReportShare.h"
#include "app/screens/records/Track_GrowthChart.h"
#include "app/screens/records/Track_Week.h"
#include "app/screens/records/WeekBarChart.h"
#include "app/screens/shell/QuovisLogic.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "platform/ui/Button.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Label.h"
#include "platform/base/Paths.h"
#include "platform/services/MailComposer.h"

using velnor::test::RecordScreenHarness;

namespace {

class ChartScreens : public RecordScreenHarness {
protected:
    // A missing view and a view of another class both make the cast give null; the placeholder
    // turns that into a readable mismatch instead of a null dereference.
    std::string labelText(int tag)
    {
        auto label = std::dynamic_pointer_cast<ui::Label>(shell().visibleViewController()->view()->viewWithTag(tag));
        return label ? label->text() : "(no label)";
    }
};

// The bar is light: a button drawn in light colours on it cannot be seen.
TEST_F(ChartScreens, TheChartAndWeekButtonsStandOutOnTheNavigationBar)
{
    launchWithBaby();
    ASSERT_TRUE(openHome());
    auto frame = host().renderFrame();
    ASSERT_TRUE(frame);
    for (int tag : { Track::GrowthChart, Track::Week, Track::Pattern }) {
        auto button = shell().visibleViewController()->navigationItem().rightView()->viewWithTag(tag);
        ASSERT_TRUE(button) << tag;
        const ui::Rect r = button->frameInWindow();
        double darkest = 1;
        // Window points times the frame's scale give pixels: at scale 2, a button at y 10 with
        // height 30 covers pixel rows 20 to 79, the end being excluded.
        for (int y = int(r.y * frame->scale()); y < int((r.y + r.height) * frame->scale()); ++y)
            for (int x = int(r.x * frame->scale()); x < int((r.x + r.width) * frame->scale()); ++x) {
                const std::uint32_t p = frame->pixel(x, y);
                // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7. The weights add up
                // to 1, so black gives 0 and white 1, and a single pixel under 0.5 is enough to
                // pass.
                const double luminance = (0.2126 * ((p >> 16) & 0xFF) + 0.7152 * ((p >> 8) & 0xFF) + 0.0722 * (p & 0xFF)) / 255;
                darkest = std::min(darkest, luminance);
            }
        EXPECT_LT(darkest, 0.5) << tag << ": nothing of the button is darker than the bar";
    }
}

// Weight and height are judged separately within a row: the row with weight 'abc' still gives a
// length point. The row of 2026-11-20 lies before the birth and the one of height 1 is marked
// deleted, so neither gives a point.
TEST_F(ChartScreens, TheGrowthChartShowsTheLatestPercentilesAndLeavesOutWhatIsNoMeasurement)
{
    launchWithBaby("女");
    // Born 2026-11-28: 7.1 lbs (3.22 kg) and 49.1 cm at birth, 53 cm after 20 days.
    sql("INSERT INTO Growth (Date, Time, Height, Weight) VALUES ('2026-11-28', '10:00', '49.1', '7.1'), ('2026-12-18', '09:00', '53', 'abc'),"
        " ('2026-11-20', '09:00', '48', '7'), ('2026-12-18', '08:00', '1', '1');"
        "UPDATE Growth SET Action = 'D' WHERE Height = '1';");
    ASSERT_TRUE(openHome());
    ASSERT_TRUE(host().tapText("曲线"));
    auto chart = visible<Track_GrowthChart>();
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->title(), "成长曲线");
    // The birth weight is the one usable weight, so the latest weight percentile rests on it,
    // while the length has a later value at 20 days.
    EXPECT_EQ(labelText(Track_GrowthChart::WeightText), "体重 第49百分位");
    EXPECT_EQ(labelText(Track_GrowthChart::LengthText), "身高 第64百分位");
    ASSERT_EQ(chart->weightChart()->points().size(), 1u);
    ASSERT_EQ(chart->lengthChart()->points().size(), 2u);
    // Two days remain in November after the 28th and 18 follow in December, which makes 20; index
    // 1 also shows that the points run from older to newer.
    EXPECT_EQ(chart->lengthChart()->points()[1].ageDays, 20);
    EXPECT_EQ(chart->weightChart()->monthsShown(), 6);
}

TEST_F(ChartScreens, TheGrowthChartRunsPastAYearToTheBabysAge)
{
    // An UPDATE changes only rows that exist, so the profile is stored before its name, sex and
    // birthday are overwritten, and all of it happens before the launch.
    storeProfile(4);
    // Born 2025-06-01, so 18 months old on 2026-12-18; measured only at two months.
    sql("UPDATE User SET bNickname = '小宝', bSex = 'M', bBirthday = '2025-06-01';"
        "INSERT INTO Growth (Date, Time, Height, Weight) VALUES ('2025-08-01', '10:00', '58', '12');");
    Track_SqliteObject::mySql().Init();
    launch();
    ASSERT_TRUE(openHome());
    ASSERT_TRUE(host().tapText("曲线"));
    auto chart = visible<Track_GrowthChart>();
    ASSERT_TRUE(chart);
    // The axis follows the baby's age and not the last measurement: the one point is at two
    // months, yet 18 months of age need the 24-month axis, on both charts.
    EXPECT_EQ(chart->weightChart()->monthsShown(), 24);
    EXPECT_EQ(chart->lengthChart()->monthsShown(), 24);
    EXPECT_EQ(chart->weightChart()->points().size(), 1u);
}

TEST_F(ChartScreens, TheWeekCountsEachDayAndATappedDayOpensItsRecordHome)
{
    launchWithBaby();
    // The week runs from 12-12 to 12-18, so the nine hours of 12-11 fall one day outside it. The
    // night is stored as two rows split at midnight, the first ending at 23:59.
    sql("INSERT INTO Sleeping (Date, StartTime, EndTime) VALUES ('2026-12-17', '21:00', '23:59'), ('2026-12-18', '00:00', '06:00'), ('2026-12-11', '00:00', '09:00');"
        "INSERT INTO feeding (Date, Time, Volume) VALUES ('2026-12-18', '07:00', '120'), ('2026-12-18', '10:00', '90ml'), ('2026-12-18', '13:00', '60.5');"
        "INSERT INTO Diapers (Date, Time, Color) VALUES ('2026-12-12', '07:00', '0'), ('2026-12-12', '08:00', '3'), ('2026-12-12', '09:00', '9');");
    ASSERT_TRUE(openHome());
    ASSERT_TRUE(host().tapText("一周"));
    auto week = visible<Track_Week>();
    ASSERT_TRUE(week);
    const auto& days = week->days();
    ASSERT_EQ(days.size(), 7u);
    EXPECT_EQ(days.front().date, (DateFields { 2026, 12, 12, 0, 0 }));
    EXPECT_EQ(days[6].sleepMinutes, 360);
    // 21:00 to 23:59 is 179 minutes on the clock; an end of 23:59 stands for midnight, which gives
    // 180.
    EXPECT_EQ(days[5].sleepMinutes, 180); // the night's first part counts on its own day
    EXPECT_EQ(days[6].feedings, 3);
    EXPECT_EQ(days[6].measuredFeedings, 2); // "90ml" is no number
    // 120 + 60.5. The feeding of "90ml" still counts among the three feedings but adds nothing
    // here.
    EXPECT_DOUBLE_EQ(days[6].volume, 180.5);
    // The colours 0 and 3 raise their own slots; 9 has no slot among the five and goes to
    // otherDiapers, so no diaper is lost from the day.
    EXPECT_EQ(days[0].diapers, (std::array<int, 5> { 1, 0, 0, 1, 0 }));
    EXPECT_EQ(days[0].otherDiapers, 1);
    EXPECT_EQ(week->chart(Track_Week::FeedingChart)->columns()[6].text, "3次/180.5");

    ASSERT_TRUE(host().tapText("12/17"));
    // The record home fills its columns after a delay, so the sleep times can be read only once
    // that has passed.
    host().advance(Track::loadDelay + 0.1);
    auto track = visible<Track>();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->dayLabelText(), "2026年12月17日");
    // Only the evening part belongs to 12-17; the part from 00:00 is stored under the next day.
    EXPECT_EQ(track->m_sleep_startTime, (std::vector<std::string> { "21:00" }));
}

TEST_F(ChartScreens, ARecordTabClosesTheWeekWithTheRecordHome)
{
    launchWithBaby();
    ASSERT_TRUE(openHome());
    ASSERT_TRUE(host().tapText("一周"));
    QuovisLogic::LoadTabBarLogic(0);
    host().advance(1.1);
    // Both the week and the record home beneath it have left the stack, so going back from the
    // sleep list cannot land on either.
    EXPECT_EQ(stack(), (std::vector<std::string> { "HViewViewController", "Track_Sleep" }));
}

TEST_F(ChartScreens, ThePatternShowsTheLastDaysWithTheNightJoinedAndSwitchesToThirty)
{
    launchWithBaby();
    sql("INSERT INTO Sleeping (Date, StartTime, EndTime) VALUES ('2026-12-17', '21:00', '23:59'), ('2026-12-18', '00:00', '06:00'), ('2026-12-18', '13:00', '14:00');"
        "INSERT INTO feeding (Date, Time, Volume) VALUES ('2026-12-18', '07:00', '120'), ('2026-12-18', '10:00', '90');"
        "INSERT INTO Diapers (Date, Time, Color) VALUES ('2026-12-05', '07:00', '2');");
    ASSERT_TRUE(openHome());
    ASSERT_TRUE(host().tapText("规律"));
    auto pattern = visible<Track_Pattern>();
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->title(), "作息规律");
    const SleepPattern& shown = pattern->patternChart()->pattern();
    ASSERT_EQ(shown.days.size(), 14u);
    EXPECT_EQ(shown.days.front(), (DateFields { 2026, 12, 5, 0, 0 }));
    EXPECT_EQ(shown.days.back(), (DateFields { 2026, 12, 18, 0, 0 }));
    // Each bar holds its column, its start and end in minutes of the day, and whether it joins the
    // day before and the day after. Column 12 is 12-17, whose 23:59 end is drawn to 24:00 and
    // joined to the bar starting at 0 in column 13; the nap joins nothing.
    const std::vector<SleepPattern::Bar> night { { 12, 21 * 60, 24 * 60, false, true }, { 13, 0, 6 * 60, true, false }, { 13, 13 * 60, 14 * 60, false, false } };
    EXPECT_EQ(shown.sleeps, night);
    EXPECT_EQ(shown.feedings.size(), 2u);
    ASSERT_EQ(shown.diapers.size(), 1u);
    // 12-05 is the oldest of the fourteen days, so its diaper lands in the first column; a day
    // earlier would be out of range.
    EXPECT_EQ(shown.diapers[0].column, 0);

    ASSERT_TRUE(host().tapText("30天"));
    EXPECT_EQ(pattern->days(), 30);
    EXPECT_EQ(pattern->patternChart()->pattern().days.size(), 30u);
    // Twelve days from 11-19 to 11-30 and eighteen in December make thirty, today included.
    EXPECT_EQ(pattern->patternChart()->pattern().days.front(), (DateFields { 2026, 11, 19, 0, 0 }));
    ASSERT_TRUE(host().tapTag(RecordChartScreen::FourteenDays));
    EXPECT_EQ(pattern->patternChart()->pattern().days.size(), 14u);

    // The totals of the same days agree with the week: the bars are its days' figures.
    ASSERT_TRUE(host().tapText("间隔与总量"));
    auto totals = visible<Track_DailyTotals>();
    ASSERT_TRUE(totals);
    const auto& feedings = totals->chart(RecordCharts::Feedings)->series();
    ASSERT_EQ(feedings.values.size(), 14u);
    EXPECT_EQ(feedings.values.back(), 2.0);
    // 120 + 90 for the last day. The sleep values below are in hours: 6 + 1 for 12-18, and 3 for
    // the evening of 12-17 at index 12.
    EXPECT_EQ(totals->chart(RecordCharts::Volume)->series().values.back(), 210.0);
    EXPECT_EQ(totals->chart(RecordCharts::Sleep)->series().values.back(), 7.0);
    EXPECT_EQ(totals->chart(RecordCharts::Sleep)->series().values[12], 3.0);
    // The two feedings at 07:00 and 10:00 leave one interval of three hours; days without an
    // interval do not pull the average down.
    EXPECT_EQ(totals->chart(RecordCharts::Intervals)->averageText(), "7天平均 3.0");
    EXPECT_EQ(totals->chart(RecordCharts::Feedings)->displayedText(), "喂奶（次） 7天平均 0.3"); // 2 feedings over the 7 days to 12-18
    ASSERT_TRUE(host().tapText("作息规律"));
    EXPECT_TRUE(visible<Track_Pattern>());
}

TEST_F(ChartScreens, TheCheckupSummaryGoesByMailAsAPdfOrToTheAlbumAsAPicture)
{
    launchWithBaby();
    sql("INSERT INTO feeding (Date, Time, Volume) VALUES ('2026-12-18', '07:00', '120');");
    ASSERT_TRUE(openHome());
    ASSERT_TRUE(host().tapText("规律"));
    ASSERT_TRUE(host().tapText("生成体检小结"));
    auto sheet = host().alert();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title, "体检小结");
    EXPECT_EQ(sheet->buttons, (std::vector<std::string> { "邮件发送", "存入相册", "取消" }));

    ASSERT_TRUE(host().alertPressText("邮件发送"));
    auto& mail = host().services().mail();
    ASSERT_TRUE(mail->isPresented());
    EXPECT_EQ(mail->message().subject, "体检小结");
    ASSERT_EQ(mail->message().attachments.size(), 1u);
    // This refers into the composer's message, so its contents are checked before the mail result
    // is reported.
    const auto& pdf = mail->message().attachments[0];
    EXPECT_EQ(pdf.fileName, "velnor-checkup.pdf");
    EXPECT_EQ(pdf.mimeType, "application/pdf");
    // PDF files begin with this signature, so the check covers the content and not just the name
    // and type.
    EXPECT_EQ(pdf.bytes.substr(0, 5), "%PDF-");
    ASSERT_TRUE(host().events().mailResult("sent"));
    auto alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "发送成功");
    // The success alert is dismissed first, so that the next tap reaches the button for the second
    // report.
    ASSERT_TRUE(host().alertPress(0));

    ASSERT_TRUE(host().tapTag(RecordChartScreen::MakeReport));
    ASSERT_TRUE(host().alertPressText("存入相册"));
    // Storing the picture finishes later than the tap, so the outcome is awaited before the alert
    // is read.
    ASSERT_TRUE(host().settle());
    alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "体检小结已存入相册");
    // The picture is loaded back from the album folder, which proves that a readable image was
    // written and not merely that the alert said so.
    const auto picture = platform::Image::load(platform::Paths::home() / "Photos" / "IMG_0001.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 1191);
    EXPECT_EQ(picture->pixelHeight(), 1684);
}

}
