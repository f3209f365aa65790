/*
 * Checks the navigation shell: the bars it gives a pushed screen, the tab strip with its picture
 * and selected tab, and what choosing a tab does to the stack. Tabs are chosen in two ways, by a
 * tap at the tab's centre or by a direct call into QuovisLogic, and both end in the same visible
 * state, read back through shell(), host().top() and stack(). The profile level stored before
 * launch() decides whether the tips tab opens or asks for more data.
 */
#include "tests/app/screens/shell/AppHarness.h"

#include "app/screens/shell/HViewViewController.h"
#include "app/screens/shell/QuovisLogic.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"

using velnor::test::AppHarness;

namespace {

class NavigationShell : public AppHarness {
protected:
    // Four tabs of 63 points make 252, centred on 160, so the strip starts at 34; tab 1 is tapped
    // at 34 + 63 * 1.5 = 128.5. The height 455 lies inside the strip, which reaches from 411 to
    // 460.
    void tapMainTab(int index) { ASSERT_TRUE(host().tap(tabCentreX(index, 4, 63), 455)); }
};

TEST_F(NavigationShell, PushedScreenGetsTheBackButtonAndPinkTitleAndBackRestoresTheMainTabs)
{
    storeProfile(1);
    launch();
    EXPECT_TRUE(shell().isNavigationBarHidden());
    EXPECT_EQ(shell().stripPicture(), "Home_page.png");
    EXPECT_EQ(shell().tab_bottom()->frame(), (ui::Rect { 34, 411, 252, 49 }));

    QuovisLogic::LoadTabImage(QuovisLogic::MainTabs, 3, true);
    // A bare screen without bar items of its own, so the buttons and the title view found below
    // were put there by the shell.
    auto screen = ui::ViewController::create();
    screen->setTitle("设置");
    shell().pushViewController(screen, false);

    EXPECT_FALSE(shell().isNavigationBarHidden());
    auto back = std::dynamic_pointer_cast<ui::Button>(screen->navigationItem().leftView());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currentPictureName(), "return_bt.png");
    EXPECT_EQ(back->frame().width, 44);
    auto title = std::dynamic_pointer_cast<ui::Label>(screen->navigationItem().titleView());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "设置");
    EXPECT_EQ(title->textColor(), ui::Color::rgb(0.8431, 0.2078, 0.451));
    auto right = std::dynamic_pointer_cast<ui::Button>(screen->navigationItem().rightView());
    ASSERT_TRUE(right);
    // The right button is there from the start but hidden; ResetNav() gives it a picture and an
    // action and brings it into view.
    EXPECT_TRUE(right->isHidden());

    bool saved = false;
    shell().ResetNav("next_bt.png", [&saved] { saved = true; });
    EXPECT_FALSE(right->isHidden());
    EXPECT_EQ(right->currentPictureName(), "next_bt.png");
    right->sendTap();
    EXPECT_TRUE(saved);

    // Back over the settings the tab opened: with a user stored, it leaves at once too.
    ASSERT_TRUE(host().tapPicture("return_bt.png"));
    // The settings were opened by LoadTabImage() above and lie under the pushed screen, so it
    // takes two steps back to reach the root.
    EXPECT_EQ(stack().back(), "Setting_Reg");
    ASSERT_TRUE(host().tapPicture("return_bt.png"));
    EXPECT_EQ(stack(), std::vector<std::string> { "HViewViewController" });
    EXPECT_TRUE(shell().isNavigationBarHidden());
    EXPECT_EQ(host().top().tabSelected, 0);
    EXPECT_EQ(shell().stripPicture(), "Home_page.png");
}

TEST_F(NavigationShell, TipsTabBelowLevelFourAsksForTheProfile)
{
    storeProfile(3);
    launch();

    tapMainTab(1);
    auto alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_EQ(alert->message, "想获得复检提示,请提供宝宝的预产期或复检日期,还可以提供爸爸的电话号码,让他一起参与!");
    EXPECT_EQ(alert->buttons, (std::vector<std::string> { "取消", "继续" }));
    EXPECT_EQ(alert->tag, 2);
    ASSERT_TRUE(host().alertPressText("取消"));
    EXPECT_EQ(stack(), std::vector<std::string> { "HViewViewController" });
    // Cancelling opens nothing, yet the tapped tab stays highlighted with its strip picture.
    EXPECT_EQ(host().top().tabSelected, 1);
    EXPECT_EQ(shell().stripPicture(), "reminder.png");

    tapMainTab(1);
    ASSERT_TRUE(host().alertPressText("继续"));
    EXPECT_FALSE(host().alert());
    // Going on moves the highlight from the tips tab to tab 2, where the profile is filled in.
    EXPECT_EQ(host().top().tabSelected, 2);
    EXPECT_EQ(shell().stripPicture(), "material.png");
    EXPECT_EQ(stack(), (std::vector<std::string> { "HViewViewController", "Regisiter1" }));
}

TEST_F(NavigationShell, TipsTabAtLevelFourOpensTheTips)
{
    storeProfile(4);
    launch();
    tapMainTab(1);
    EXPECT_FALSE(host().alert());
    EXPECT_EQ(host().top().tabSelected, 1);
    EXPECT_EQ(stack().back(), "TipsController");
}

TEST_F(NavigationShell, RecordHomeKindButtonsHighlightTheirOwnTab)
{
    storeProfile(4);
    launch();
    struct Case {
        int tag;
        int tab;
        const char* strip;
    };
    // Tags do not follow the order of the tabs: 7 belongs to tab 3 and 8 to tab 2. Tag 4 is the
    // record home and highlights none, hence -1.
    for (const Case& c : { Case { 5, 0, "sleep_bt.png" }, Case { 6, 1, "feed_bt.png" }, Case { 7, 3, "grow_bt.png" },
             Case { 8, 2, "diaper_bt.png" }, Case { 9, 4, "other_bt.png" }, Case { 4, -1, "re.png" } }) {
        QuovisLogic::pressButtonAddView(c.tag);
        EXPECT_EQ(QuovisLogic::currentTabSet(), QuovisLogic::RecordTabs) << c.tag;
        EXPECT_EQ(host().top().tabSelected, c.tab) << c.tag;
        EXPECT_EQ(shell().stripPicture(), c.strip) << c.tag;
    }
}

TEST_F(NavigationShell, OnlyTheAnnouncementTabsLeaveTheStackAsItIs)
{
    storeProfile(4);
    launch();
    auto screen = ui::ViewController::create();
    shell().pushViewController(screen, false);
    QuovisLogic::LoadTabImage(QuovisLogic::AnnouncementTabs, -1, true);
    EXPECT_EQ(shell().stripPicture(), "RedEggBg.png");
    // Three tabs of 73 points make 219.
    EXPECT_EQ(shell().tab_bottom()->frame().width, 219);

    // The announcement is pushed over the screen; its camera tab (no camera here) leaves it on top.
    ASSERT_EQ(stack().size(), 3u);
    EXPECT_EQ(stack().back(), "Tools_RedEgg");
    ASSERT_TRUE(host().tap(tabCentreX(1, 3, 73), 455));
    EXPECT_EQ(stack().size(), 3u);
    EXPECT_EQ(host().top().tabSelected, 1);
    EXPECT_EQ(shell().stripPicture(), "photo_01.png");
    // The alert raised by the camera tab has to be closed before the main tabs can be tapped.
    ASSERT_TRUE(host().alertPress(0));

    // The main tabs return the stack to its root first.
    shell().setBool_NeedToPop(true);
    QuovisLogic::LoadTabImage(QuovisLogic::MainTabs, 0, true);
    tapMainTab(0);
    EXPECT_EQ(stack(), std::vector<std::string> { "HViewViewController" });
}

// An editor screen whose screen part is not its first base class.
class Editor : public ui::AlertDelegate, public ui::ViewController {
public:
    Editor() = default;
};

TEST_F(NavigationShell, AnOpenRecordEditorIsClosedWhenARecordTabIsChosen)
{
    storeProfile(4);
    launch();
    auto editor = std::make_shared<Editor>();
    shell().pushViewController(editor, false);
    auto status = AppStatus::singtonAppStatus();
    status->setM_buyaoxiejiafangfa(true);
    // The ViewController part does not lie at the start of an Editor, so converting the pointer
    // shifts its address. Code that took the two addresses for equal would not find this screen in
    // the stack.
    status->setM_vvvv(editor);

    QuovisLogic::LoadTabImage(QuovisLogic::RecordTabs, 0, true);
    // Flag and editor belong together and must both be cleared, or the next tab chosen would try
    // to close an editor that is gone.
    EXPECT_FALSE(status->m_buyaoxiejiafangfa());
    EXPECT_FALSE(status->m_vvvv());
    EXPECT_EQ(stack(), (std::vector<std::string> { "HViewViewController", "Track_Sleep" }));
}

TEST_F(NavigationShell, RecordHandOffMapComesFromTheProfile)
{
    // Works on AppStatus alone and needs no launch; the harness has already initialised it.
    auto status = AppStatus::singtonAppStatus();
    status->setBPhoto("babyPic.jpg");
    status->setBNick("豆豆");
    status->setBBirthDay("2026-05-01");
    status->setUMail("mama@example.cn");
    // The wizard stores "女" itself.
    for (auto [sex, gender] : { std::pair { "F", "女" }, std::pair { "女", "女" }, std::pair { "M", "男" }, std::pair { "", "男" } }) {
        status->setBSex(sex);
        const auto map = QuovisLogic::recordScreenMap();
        // at() throws when a key is missing, so a key that is dropped or renamed fails the test
        // instead of reading as empty.
        EXPECT_EQ(map.at("Gender"), gender) << sex;
        EXPECT_EQ(map.at("Iamge"), "babyPic.jpg");
        EXPECT_EQ(map.at("Name"), "豆豆");
        EXPECT_EQ(map.at("Age"), "2026-05-01");
        EXPECT_EQ(map.at("UserID"), "mama@example.cn");
    }
}

}
