/*
 * Checks the root screen of the app: its greeting and header picture, and which of its buttons
 * open a module. The profile level decides the latter: below four the gated buttons raise an alert
 * that leads to the profile screens, at four they open their module and switch the tab strip.
 * Levels come from storeProfile() and the hour from launch(), so both must be set before the
 * screen is created.
 */
#include "tests/app/screens/shell/AppHarness.h"

#include "app/screens/shell/HViewViewController.h"
#include "app/screens/shell/QuovisLogic.h"

#include "platform/base/NotificationCenter.h"
#include "platform/ui/Label.h"

using velnor::test::AppHarness;

namespace {

class HomeScreen : public AppHarness {
protected:
    std::shared_ptr<HViewViewController> home()
    {
        // The home screen is the bottom of the navigation stack, so it is found even with other
        // screens pushed over it. The result is null if another kind of screen sits there.
        return std::dynamic_pointer_cast<HViewViewController>(shell().viewControllers().front());
    }
};

TEST_F(HomeScreen, GreetsByTheHourItWasCreatedAtWithTheSunByDayAndTheMoonAtNight)
{
    struct Case {
        int hour;
        int minute;
        const char* greeting;
        const char* header;
    };
    // The pairs sit on both sides of each change: morning runs from 6:00 to 12:59, afternoon from
    // 13:00 to 16:59, evening from 17:00 to 5:59. The night picture goes with the evening alone.
    for (const Case& c : { Case { 12, 59, "上午好！", "index.png" }, Case { 13, 0, "下午好！", "index.png" },
             Case { 16, 59, "下午好！", "index.png" }, Case { 17, 0, "晚上好！", "index_night.png" },
             Case { 5, 59, "晚上好！", "index_night.png" }, Case { 6, 0, "上午好！", "index.png" } }) {
        newSandbox();
        storeProfile(1);
        launch(c.hour, c.minute);
        EXPECT_EQ(home()->lblGreeting()->text(), std::string(c.greeting) + "小红") << c.hour << ":" << c.minute;
        // The header over the greeting, at the top of the screen.
        std::string header;
        // The header is recognised by its place, at the top and 29 high. If no view matches, the
        // name stays empty and the check fails.
        for (const auto& v : home()->view()->subviews())
            if (v->frame().y == 0 && v->frame().height == 29)
                header = v->displayedPicture();
        EXPECT_EQ(header, c.header) << c.hour << ":" << c.minute;
        // Time passing does not change it.
        host().advance(6 * 3600);
        // For the first case it is now 18:59, which would read as evening if the greeting were
        // worked out again.
        EXPECT_EQ(home()->strGreeting(), c.greeting);
    }
}

TEST_F(HomeScreen, GreetingFollowsTheUserName)
{
    launch(9);
    // No profile is stored, so the name is empty and nothing follows the greeting.
    EXPECT_EQ(home()->lblGreeting()->text(), "上午好！");
    AppStatus::singtonAppStatus()->setUName("小明");
    platform::NotificationCenter::defaultCenter().post("ChangStr");
    EXPECT_EQ(home()->lblGreeting()->text(), "上午好！小明");
}

TEST_F(HomeScreen, GatedButtonsAskForTheFullProfileBelowLevelFour)
{
    struct Button {
        const char* picture;
        int tag;
    };
    for (int level : { 1, 2, 3 }) {
        newSandbox();
        storeProfile(level);
        launch();
        for (const Button& b : { Button { "Baby-record1.png", 1 }, Button { "gift_bt1.png", 1 }, Button { "tip_bu1.png", 2 },
                 Button { "Notice_bt1.png", 1 } }) {
            ASSERT_TRUE(host().tapPicture(b.picture));
            auto alert = host().alert();
            ASSERT_TRUE(alert) << level << " " << b.picture;
            EXPECT_EQ(alert->title, "提示");
            // The account exists: what opens the module is the full profile.
            EXPECT_EQ(alert->message, HViewViewController::profileAlertMessage);
            EXPECT_EQ(alert->buttons, (std::vector<std::string> { "取消", "填写资料" }));
            // The tag tells the alerts apart: the tips button has 2, the other three share 1.
            EXPECT_EQ(alert->tag, b.tag) << b.picture;
            ASSERT_TRUE(host().alertPressText("取消"));
            // Cancelling must leave the main tabs with the first one selected, which is also the
            // state the next button starts from.
            EXPECT_EQ(host().top().tabSelected, 0);
            EXPECT_EQ(QuovisLogic::currentTabSet(), QuovisLogic::MainTabs);
        }
        ASSERT_TRUE(host().tapPicture("tip_bu1.png"));
        ASSERT_TRUE(host().alertPressText("填写资料"));
        EXPECT_EQ(host().top().tabSelected, 2) << level;
        EXPECT_EQ(stack().back(), "Regisiter1");
        // Back to the home screen, where the next pictures to be tapped are.
        ASSERT_TRUE(host().tapPicture("return_bt.png"));

        // Calendar and video open for everyone.
        ASSERT_TRUE(host().tapPicture("canlendar_bt1.png"));
        EXPECT_FALSE(host().alert());
        EXPECT_EQ(stack().back(), "CalendarViewController");
        ASSERT_TRUE(host().tapPicture("return_bt.png"));
        ASSERT_TRUE(host().tapPicture("video_bt1.png"));
        EXPECT_EQ(stack().back(), "Wiki_Video");
        // No registration alert: only the video list's own one, as no server answers here.
        ASSERT_TRUE(host().settle());
        ASSERT_TRUE(host().alert());
        EXPECT_EQ(host().alert()->title, "错误");
    }
}

TEST_F(HomeScreen, LevelFourOpensTheModules)
{
    storeProfile(4);
    launch();
    ASSERT_TRUE(host().tapPicture("Baby-record1.png"));
    EXPECT_FALSE(host().alert());
    EXPECT_EQ(QuovisLogic::currentTabSet(), QuovisLogic::RecordTabs);
    // -1 means that no tab of the record strip is highlighted: the record home belongs to none of
    // them.
    EXPECT_EQ(host().top().tabSelected, -1);
    EXPECT_EQ(shell().stripPicture(), "re.png");
    // Stays false while the log is open and turns true again once its back button has been used.
    EXPECT_FALSE(shell().bool_EnableBtn());

    // The record home's back button leaves the log.
    EXPECT_EQ(stack().back(), "Track");
    host().advance(1.1);
    ASSERT_TRUE(host().tapPicture("return_bt_left.png"));
    EXPECT_TRUE(shell().bool_EnableBtn());
    ASSERT_TRUE(host().tapPicture("tip_bu1.png"));
    EXPECT_EQ(host().top().tabSelected, 1);
    EXPECT_EQ(stack().back(), "TipsController");
    ASSERT_TRUE(host().tapPicture("return_bt.png"));

    ASSERT_TRUE(host().tapPicture("Notice_bt1.png"));
    EXPECT_EQ(QuovisLogic::currentTabSet(), QuovisLogic::AnnouncementTabs);
    EXPECT_EQ(shell().stripPicture(), "RedEggBg.png");
    // The announcement tabs leave the stack alone, so they must not ask for a return to the root.
    EXPECT_FALSE(shell().bool_NeedToPop());
}

}
