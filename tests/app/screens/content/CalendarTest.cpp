/*
 * These tests run the pregnancy calendar screen in a headless host: a date is written to the
 * profile, the app is launched at a fixed local time and the calendar is opened from the home
 * screen. Taps and swipes then turn the pages, and expectShowsPage compares the picture, the title
 * and the two arrows with the selected page. The date sets the first page by a day count of 280
 * less the days still to go. The last tests check the splitting of the text and the day-count
 * table without launching the app.
 */
#include "tests/app/screens/shell/AppHarness.h"

#include "app/model/content/CalendarPages.h"
#include "app/screens/content/CalendarViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

using velnor::test::AppHarness;

namespace {

// The screen's view starts under the status and navigation bars.
constexpr double viewTop = 64;

class Calendar : public AppHarness {
protected:
    // A profile whose baby's birthday or due date is `day`, launched at a local time, and the
    // calendar opened from the home screen.
    void openOn(const std::string& day, int year, int month, int date, int hour, int minute)
    {
        // The profile and its date must be in the database before the app is created, so that the
        // launch already finds them.
        storeProfile(1);
        sql("UPDATE User SET bBirthday = '" + day + "'");
        m_app = VelnorBabyLiteAppDelegate::create();
        m_host = std::make_unique<platform::host::HeadlessHost>(m_app, platform::Clock::fromLocal(year, month, date, hour, minute));
        // A failed ASSERT leaves only this helper, so the tests that loop over cases wrap the call
        // in ASSERT_NO_FATAL_FAILURE to stop there too.
        ASSERT_TRUE(host().tapPicture("canlendar_bt1.png"));
        ASSERT_EQ(stack().back(), "CalendarViewController");
        EXPECT_EQ(host().top().title, "孕期日历");
    }
    void openOn(const std::string& day) { openOn(day, 2026, 12, 18, 9, 0); }

    std::shared_ptr<CalendarViewController> screen()
    {
        // The cast gives null when another controller is on top, and the callers use the result
        // unchecked; openOn therefore asserts the top of the stack first.
        return std::dynamic_pointer_cast<CalendarViewController>(shell().topViewController());
    }
    int page() { return screen()->selectedMonth(); }
    // Each page shows its own picture and the title of its piece of the bundle's file.
    void expectShowsPage(int page)
    {
        EXPECT_EQ(screen()->selectedMonth(), page);
        EXPECT_EQ(screen()->bgImageView()->displayedPicture(), "canlendar" + std::to_string(page) + ".png");
        EXPECT_EQ(screen()->titleLabel()->text(), CalendarPages::fromBundle().title(page));
        EXPECT_FALSE(screen()->contentsLabel()->text().empty());
        // The arrows are hidden by their alpha, not removed: page 1 has nothing before it and page
        // 12 nothing after it.
        EXPECT_EQ(screen()->backBtn()->alpha(), page == 1 ? 0 : 1);
        EXPECT_EQ(screen()->forwardBtn()->alpha(), page == 12 ? 0 : 1);
    }
};

TEST_F(Calendar, OpensOnThePageOfTheStoredDueDateCountedInWholeLocalDays)
{
    struct Case {
        const char* name;
        const char* tz;
        const char* day;
        int year, month, date, hour, minute;
        int page;
        const char* title;
    };
    // 2026-12-18 to 2027-05-07 is 140 days, so the day count is 280 - 140 = 140, on page 8. An
    // empty, past or impossible date opens the last page instead. In the Berlin case the elapsed
    // time to the due day's midnight is half an hour short of 148 days; dividing seconds would
    // give 147 days, count 133 and page 8, so the days must be counted by date.
    const Case cases[] = {
        { "none stored", "UTC", "", 2026, 12, 18, 9, 0, 12, "孕37-40周 就要见面了" },
        { "due in 140 days", "UTC", "2027-05-07", 2026, 12, 18, 9, 0, 8, "孕19-23周 第一次胎动" },
        { "one-digit month and day", "UTC", "2027-5-7", 2026, 12, 18, 23, 59, 8, "孕19-23周 第一次胎动" },
        { "a birthday in the past", "UTC", "2026-10-01", 2026, 12, 18, 9, 0, 12, "孕37-40周 就要见面了" },
        { "no such day", "UTC", "2027-02-30", 2026, 12, 18, 9, 0, 12, "孕37-40周 就要见面了" },
        // 149 days across the spring change: day count 131 is still page 7, late in the evening too.
        { "across a daylight-saving change", "Europe/Berlin", "2026-07-28", 2026, 3, 1, 23, 30, 7, "孕15-18周 肚子显出来了" },
        // The last day of the year counts in its calendar year.
        { "at the turn of the year", "UTC", "2027-10-06", 2026, 12, 31, 9, 0, 1, "孕1周 准备迎接新生命" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newSandbox();
        // tzset makes the C library read the changed TZ, and both calls must come before openOn
        // turns the local time into a clock value.
        setenv("TZ", c.tz, 1);
        tzset();
        ASSERT_NO_FATAL_FAILURE(openOn(c.day, c.year, c.month, c.date, c.hour, c.minute));
        expectShowsPage(c.page);
        EXPECT_EQ(screen()->titleLabel()->text(), c.title);
    }
}

TEST_F(Calendar, TheButtonsTurnOnePageWithTheMoveInAndVanishAtTheEnds)
{
    openOn("");
    auto view = screen()->view();
    // Without a stored date the calendar opens on page 12, where the forward arrow has alpha 0.
    EXPECT_FALSE(host().tapPicture("canlendar_forward.png")) << "an invisible button takes no taps";
    ASSERT_TRUE(host().tapPicture("canlendar_back.png"));
    expectShowsPage(11);
    auto move = view->transition(CalendarViewController::transitionKey);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->type, ui::TransitionType::MoveIn);
    EXPECT_EQ(move->duration, 0.5);
    EXPECT_EQ(move->timing, ui::AnimationCurve::EaseInOut);
    ASSERT_TRUE(host().tapPicture("canlendar_forward.png"));
    expectShowsPage(12);
    // Eleven turns lead from page 12 to page 1, each needing the back arrow still visible.
    for (int i = 0; i < 11; ++i)
        ASSERT_TRUE(host().tapPicture("canlendar_back.png"));
    expectShowsPage(1);
    EXPECT_FALSE(host().tapPicture("canlendar_back.png"));
}

TEST_F(Calendar, ASwipeTurnsThePageOnlyFarEnoughAndHighEnoughOnThePicture)
{
    // The finger keeps its height, so one y serves for both ends. A turn needs more than 50 points
    // sideways and a start above y 200; a move to the right goes back a page and one to the left
    // goes forward. The last case travels 100 points from an allowed height but starts on the
    // button, and the page stays.
    struct Case {
        const char* name;
        double x1, y1, x2;
        int page;
    };
    // From page 8; y in the screen's view.
    const Case cases[] = {
        { "51 points right", 100, 150, 151, 7 },
        { "51 points left", 200, 150, 149, 9 },
        { "50 points left", 200, 150, 150, 8 },
        { "50 points right", 100, 150, 150, 8 },
        { "began at 200", 10, 200, 110, 8 },
        { "began at 199", 10, 199, 110, 7 },
        { "on the back button", 38, 130, 138, 8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newSandbox();
        ASSERT_NO_FATAL_FAILURE(openOn("2027-05-07"));
        // The host takes window coordinates, so the height of the bars is added to y.
        ASSERT_TRUE(host().swipe(c.x1, viewTop + c.y1, c.x2, viewTop + c.y1));
        EXPECT_EQ(page(), c.page);
    }
}

TEST_F(Calendar, SwipingPastTheFirstPagePlaysTheMoveAndStays)
{
    // This due date is 286 days away, which gives a day count of -6; counts below the first page's
    // range still open page 1.
    openOn("2027-09-30");
    ASSERT_EQ(page(), 1);
    // Transitions left from opening are removed, so that one found afterwards can only come from
    // the swipe.
    screen()->view()->removeAllTransitions();
    ASSERT_TRUE(host().swipe(100, viewTop + 150, 200, viewTop + 150));
    expectShowsPage(1);
    EXPECT_TRUE(screen()->view()->transition(CalendarViewController::transitionKey));
}

TEST_F(Calendar, ALongTextScrollsAndEachPageStartsAtItsTop)
{
    openOn("");
    auto scroll = screen()->contentScrollView();
    EXPECT_GT(scroll->contentSize().height, scroll->frame().height);
    // The scrolled height is the title and the text together, so both labels must be measured anew
    // when the page changes.
    EXPECT_EQ(scroll->contentSize().height, screen()->titleLabel()->frame().height + screen()->contentsLabel()->frame().height);
    // The finger moves 100 points straight up from below the picture's swipe area, so the text
    // scrolls and the page stays.
    ASSERT_TRUE(host().swipe(160, viewTop + 350, 160, viewTop + 250));
    EXPECT_GT(scroll->contentOffset().y, 0);
    EXPECT_EQ(page(), 12);
    ASSERT_TRUE(host().tapPicture("canlendar_back.png"));
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(Calendar, ThePageStaysWithinTheTwelve)
{
    openOn("");
    // setSelectedMonth brings a number below 1 to 1 and one above 12 to 12, and the picture, title
    // and arrows follow the kept page, not the asked one.
    for (const auto& [asked, kept] : { std::pair { 0, 1 }, std::pair { -3, 1 }, std::pair { 13, 12 }, std::pair { 5, 5 } }) {
        screen()->setSelectedMonth(asked);
        expectShowsPage(kept);
    }
}

TEST(CalendarPagesText, FewerPiecesThanPagesLeaveTheRestEmpty)
{
    // The dollar sign parts the pieces, and page n takes piece n - 1. A page without a piece, or a
    // number outside the twelve, gives an empty title rather than a failure.
    const CalendarPages pages("第一$第二", "");
    EXPECT_EQ(pages.title(1), "第一");
    EXPECT_EQ(pages.title(2), "第二");
    for (int page : { 0, 3, 12, 13 })
        EXPECT_EQ(pages.title(page), "") << page;
    EXPECT_EQ(pages.text(1), "");
    // Empty pieces are kept, also after a closing separator; dropping them would move every later
    // page's text forward by one.
    EXPECT_EQ(CalendarPages::pieces("a$$b$"), (std::vector<std::string> { "a", "", "b", "" }));
}

TEST(CalendarPagesText, DayCountsFallOnTheirPages)
{
    struct Case {
        int d, page;
    };
    // The pairs 7 and 8, 21 and 22, 131 and 132, and 252 and 253 stand on both sides of a page's
    // edge. Counts below zero fall on page 1 and very large ones on page 12.
    for (const Case& c : { Case { -5, 1 }, Case { 0, 1 }, Case { 7, 1 }, Case { 8, 2 }, Case { 21, 2 }, Case { 22, 3 }, Case { 61, 4 },
             Case { 70, 5 }, Case { 100, 6 }, Case { 131, 7 }, Case { 132, 8 }, Case { 191, 9 }, Case { 222, 10 }, Case { 252, 11 },
             Case { 253, 12 }, Case { 5000, 12 } })
        EXPECT_EQ(CalendarPages::pageForDayCount(c.d), c.page) << c.d;
}

}
