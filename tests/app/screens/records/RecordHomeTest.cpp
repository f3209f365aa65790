#include "tests/app/screens/records/RecordScreenHarness.h"

#include "app/screens/records/MarkColumn.h"

#include "app/screens/records/Track_BiteandSup.h"
#include "app/screens/shell/QuovisLogic.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

using velnor::test::RecordScreenHarness;

namespace {

class RecordHome : public RecordScreenHarness {
protected:
    // The marks of a column as (y, height) pairs, top to bottom as drawn.
    static std::vector<std::pair<double, double>> marks(const Track& track, int column)
    {
        std::vector<std::pair<double, double>> out;
        for (const auto& mark : track.marks(column)->marks())
            out.emplace_back(mark.y, mark.height);
        return out;
    }
    using Marks = std::vector<std::pair<double, double>>;
};

TEST_F(RecordHome, MarksOfEveryKindSitAtTheirHalfHours)
{
    launchWithBaby();
    const std::string d = today;
    sql("INSERT INTO feeding (Date, Time) VALUES ('" + d + "', '08:00'), ('" + d + "', '08:01'), ('" + d + "', '08:29'), ('" + d + "', 'abc');"
        "INSERT INTO feeding (Date, Time, Action) VALUES ('" + d + "', '10:00', 'D');"
        "INSERT INTO feeding (Date, Time) VALUES ('2026-12-17', '11:00');"
        "INSERT INTO Sleeping (Date, StartTime, EndTime) VALUES ('" + d + "', '23:30', '23:59'), ('" + d + "', '13:00', '13:20'), ('" + d + "', '22:00', '00:00');"
        "INSERT INTO Growth (Date, Time) VALUES ('" + d + "', '00:00');"
        "INSERT INTO Diapers (Date, Time, Color) VALUES ('" + d + "', '23:59', '2');"
        "INSERT INTO Others (Date, Title, StartTime, EndTime) VALUES ('" + d + "', '散步', '10:00', '11:30'), ('" + d + "', 'x', 'abc', '11:00');");
    auto track = openHome();
    ASSERT_TRUE(track);
    EXPECT_EQ(stack(), (std::vector<std::string> { "HViewViewController", "Track" }));
    EXPECT_EQ(track->title(), "宝宝记录");

    // Sorted by start; an end before the start runs to the end of the day.
    EXPECT_EQ(marks(*track, 0), (Marks { { 442, 34 }, { 748, 68 }, { 799, 34 } }));
    // Deleted rows, other days and unreadable times draw nothing.
    EXPECT_EQ(marks(*track, 1), (Marks { { 272, 34 }, { 289, 34 }, { 289, 34 } }));
    EXPECT_EQ(marks(*track, 2), (Marks { { 0, 34 } }));
    EXPECT_EQ(marks(*track, 3), (Marks { { 816, 34 } }));
    EXPECT_EQ(marks(*track, 4), (Marks { { 340, 51 } }));

    // A column's marks are drawn by one view over the column, with the kind's pictures.
    const auto& feedings = *track->marks(1);
    EXPECT_EQ(feedings.bodyPicture(), "record_feedC.png");
    EXPECT_EQ(feedings.headPicture(), "record_feed.png");
    EXPECT_EQ(feedings.displayedPicture(), "record_feedC.png");
    EXPECT_EQ(feedings.frame(), (ui::Rect { 0, 0, 55, 850 }));
    EXPECT_EQ(track->m_note(1)->subviews(), (std::vector<std::shared_ptr<ui::View>> { track->marks(1) }));
    EXPECT_EQ(track->m_note(4)->frame(), (ui::Rect { 249, 0, 55, 850 }));
    EXPECT_EQ(track->m_note(4)->tag(), 9);
    EXPECT_EQ(track->m_dateScrol()->frame(), (ui::Rect { 15, 116, 305, 250 }));
    EXPECT_EQ(track->m_dateScrol()->contentSize().height, 850);
}

TEST_F(RecordHome, AColumnDrawsItsMarksWhereTheyLieAndNothingElsewhere)
{
    launchWithBaby();
    // Three feedings in the half hour before 02:00 are one mark there; one at 04:30 another.
    const std::string d = today;
    sql("INSERT INTO feeding (Date, Time) VALUES ('" + d + "', '01:40'), ('" + d + "', '01:50'), ('" + d + "', '02:00'), ('" + d + "', '04:30')");
    auto track = openHome();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->markCount(1), 4u);
    // The night's hours in sight, whatever hour the home opened at.
    track->m_dateScrol()->setContentOffset({ 0, 0 });
    auto frame = host().renderFrame();
    ASSERT_TRUE(frame);
    const ui::Rect column = track->marks(1)->frameInWindow();
    // The colour at a point of the column, `y` points below the column's top, at 2x.
    auto at = [&](double y) { return frame->pixel(static_cast<int>((column.x + 27) * 2), static_cast<int>((column.y + y) * 2)); };
    const auto empty = at(200);
    EXPECT_NE(at(68 + 17), empty) << "the mark of 02:00";
    EXPECT_NE(at(153 + 17), empty) << "the mark of 04:30";
    EXPECT_EQ(at(120), empty) << "between the marks";
    // The feeding column's picture, not another kind's, as automation sees it.
    EXPECT_EQ(track->marks(1)->displayedPicture(), "record_feedC.png");
}

TEST_F(RecordHome, OverlappingMarksShowAsEachDrawnWholeInTurnWould)
{
    launchWithBaby();
    // Point marks a slot apart in both orders (each half hidden by its neighbours), marks
    // on one another, and bars, some of them too tall to be composed, one between pixels.
    const double slot = TimelineGeometry::slotHeight;
    const std::vector<MarkColumn::Span> spans {
        { 3 * slot, 2 * slot }, { 4 * slot, 2 * slot }, { 2 * slot, 2 * slot }, { 5 * slot, 2 * slot }, { 4 * slot, 2 * slot },
        { 10 * slot, 2 * slot }, { 9 * slot, 4 * slot }, { 9 * slot, 2 * slot }, { 11 * slot, 2 * slot }, { 8 * slot, 9 * slot },
        { 12 * slot, 2 * slot }, { 20.25, 2 * slot }, { 3.5 * slot, 2 * slot }, { 6 * slot, 3 * slot },
    };
    auto column = MarkColumn::create({ 0, 0, 55, 300 }, "record_feedC.png", "record_feed.png");
    column->setMarks(spans);
    auto draw = [&](bool throughCairo) {
        auto image = platform::Image::create(110, 600, 2);
        platform::Canvas canvas(*image);
        canvas.clearAll(ui::Color::rgb(0.9, 0.95, 1));
        // A rounded clip has no pixel rectangles: every mark then goes through Cairo whole.
        // Its corners lie away from every mark.
        if (throughCairo)
            canvas.clipRounded({ -20, -20, 95, 340 }, 8);
        column->draw(canvas);
        return image;
    };
    const auto straight = draw(false), cairo = draw(true);
    int differing = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 110; ++x)
            if (straight->pixel(x, y) != cairo->pixel(x, y) && ++differing <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << straight->pixel(x, y) << " laid, " << cairo->pixel(x, y) << " by Cairo";
    EXPECT_EQ(differing, 0);
}

TEST_F(RecordHome, HourLabelsPutNoonAndMidnightRight)
{
    const std::pair<int, const char*> cases[] = { { 0, "" }, { 1, "1:00 AM" }, { 11, "11:00 AM" }, { 12, "12:00 PM" },
        { 13, "1:00 PM" }, { 23, "11:00 PM" }, { 24, "12:00 AM" } };
    for (const auto& [k, text] : cases)
        EXPECT_EQ(Track::hourLabelText(k), text) << k;
}

TEST_F(RecordHome, DaysStepBackAndForthAndAColumnOpensItsListOnTheShownDay)
{
    launchWithBaby();
    sql("INSERT INTO feeding (Date, Time) VALUES ('2026-12-17', '07:30');");
    auto track = openHome();
    ASSERT_TRUE(track);
    EXPECT_TRUE(host().top().tabSelected == -1);
    EXPECT_FALSE(host().tapPicture("feed_bt_rig.png")) << "the next day is hidden on today";
    EXPECT_EQ(track->markCount(1), 0u);

    ASSERT_TRUE(host().tapPicture("feed_bt_lef.png"));
    EXPECT_EQ(track->dayLabelText(), "2026年12月17日");
    host().advance(0.2);
    EXPECT_EQ(track->markCount(1), 1u);
    EXPECT_EQ(AppStatus::singtonAppStatus()->getCurrentDate().day, 17);

    ASSERT_TRUE(host().tapPicture("feed_bt_rig.png"));
    host().advance(0.2);
    EXPECT_EQ(track->markCount(1), 0u);
    EXPECT_FALSE(host().tapPicture("feed_bt_rig.png"));
    ASSERT_TRUE(host().tapPicture("feed_bt_lef.png"));
    host().advance(0.2);

    auto list = openList(Track::FirstColumn + 1);
    ASSERT_TRUE(list);
    EXPECT_EQ(stack(), (std::vector<std::string> { "HViewViewController", "Track_BiteandSup" }));
    EXPECT_EQ(list->title(), "进食");
    EXPECT_EQ(host().top().tabSelected, 1);
    EXPECT_EQ(list->shownDay().day, 17);
    EXPECT_EQ(list->rows().size(), 1u);
}

TEST_F(RecordHome, OpensOnTheDayOfTheClockTheAppLaunchedOn)
{
    // The status is made before the host, on the real clock; the records follow the host's.
    storeProfile(4);
    sql("UPDATE User SET bNickname = '小宝', bSex = 'F', bBirthday = '2011-05-01';"
        "INSERT INTO feeding (Date, Time) VALUES ('2011-06-10', '07:30');");
    Track_SqliteObject::mySql().Init();
    launchOn(2011, 6, 10, 8, 0);
    auto track = openHome();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->dayLabelText(), "2011年6月10日");
    EXPECT_EQ(track->markCount(1), 1u);
    EXPECT_FALSE(host().tapPicture("feed_bt_rig.png")) << "the next day is hidden on the launch day";
}

TEST_F(RecordHome, TapsDuringTheLoadAfterAppearingAreIgnored)
{
    launchWithBaby();
    ASSERT_TRUE(host().tapPicture("Baby-record1.png"));
    auto track = visible<Track>();
    ASSERT_TRUE(track);
    EXPECT_TRUE(track->isBusy());
    host().tapPicture("feed_bt_lef.png");
    host().tapTag(Track::FirstColumn + 1);
    host().advance(0.5);
    EXPECT_EQ(stack().back(), "Track");
    EXPECT_EQ(track->m_date().day, 18);
    host().advance(0.6);
    EXPECT_FALSE(track->isBusy());
}

TEST_F(RecordHome, BackReturnsToTheMainTabs)
{
    launchWithBaby();
    ASSERT_TRUE(openHome());
    ASSERT_TRUE(host().tapPicture("return_bt_left.png"));
    EXPECT_EQ(stack(), std::vector<std::string> { "HViewViewController" });
    EXPECT_EQ(host().top().tabSet, QuovisLogic::MainTabs);
    EXPECT_EQ(host().top().tabSelected, 0);
    EXPECT_TRUE(shell().bool_EnableBtn());
}

}
