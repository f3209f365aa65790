/*
 * Launches the whole app on the headless host and checks what stands on screen and what the push
 * service has done. A test first prepares the sandbox (a stored profile, servers), then calls
 * launch(), then drives the host with taps, time or platform events. host(), app() and stack()
 * work only after launch(), which creates the objects behind them. Looped cases begin with
 * newSandbox(), which drops the old host and initialises AppStatus again, so that no case starts
 * with the profile of the one before.
 */
#include "tests/app/screens/shell/AppHarness.h"

#include "app/screens/account/HomeView.h"

#include "platform/base/NotificationCenter.h"
#include "platform/host/PlatformEvents.h"
#include "platform/services/PushService.h"
#include "platform/services/Services.h"

#include "tests/support/BackendProcess.h"

#include <filesystem>

using velnor::test::AppHarness;

namespace {

using PushState = platform::PushService::State;

class AppDelegateLaunch : public AppHarness {
protected:
    // The reference is reached through the current host, so fetch it again after each launch
    // instead of keeping it.
    platform::PushService& push() { return *host().services().push(); }
};

TEST_F(AppDelegateLaunch, FirstLaunchCoversTheHomeScreenWithTheWelcomeScreenAndAsksForNoPush)
{
    // The harness makes a home folder but no database, so the file found after launch() was made
    // by the launch itself.
    ASSERT_FALSE(std::filesystem::exists(Database::path()));
    launch();
    EXPECT_TRUE(std::filesystem::exists(Database::path()));
    EXPECT_EQ(stack(), (std::vector<std::string> { "HViewViewController", "HomeView" }));
    ASSERT_TRUE(app().FastRegController());
    EXPECT_TRUE(host().window().findViewWithPicture("login_bt.png"));
    // The home screen's buttons are covered.
    EXPECT_FALSE(host().tapPicture("Baby-record1.png"));
    EXPECT_EQ(push().state(), PushState::Unregistered);
    EXPECT_EQ(push().types(), 0u);
    // The stored-profile test waits this same second and does see Registered, so the state below
    // is not merely read too early.
    host().advance(1);
    EXPECT_EQ(push().state(), PushState::Unregistered);
    EXPECT_EQ(AppStatus::singtonAppStatus()->int_BodyStatus(), 0);
}

TEST_F(AppDelegateLaunch, TopNamesWhatThePersonSeesInFrontOfTheWelcomeScreen)
{
    struct Case {
        const char* picture;
        const char* panel;
    };
    for (const Case& c : { Case { "logon_bt.png", "QuickReg" }, Case { "login_bt.png", "LoginView" } }) {
        newSandbox();
        launch();
        EXPECT_EQ(host().top().top, "HomeView");
        ASSERT_TRUE(host().tapPicture(c.picture)) << c.picture;
        EXPECT_EQ(host().top().top, c.panel);
        EXPECT_EQ(stack(), (std::vector<std::string> { "HViewViewController", "HomeView", c.panel }));
        // An alert in front of the panel is what the person sees then.
        ASSERT_TRUE(host().tapPicture("Confirmation.png"));
        // The panel was confirmed with nothing typed into it. The top name has to change to
        // "Alert" and return to the panel once button 0 closes the alert.
        ASSERT_TRUE(host().alert());
        EXPECT_EQ(host().top().top, "Alert");
        ASSERT_TRUE(host().alertPress(0));
        EXPECT_EQ(host().top().top, c.panel);
    }
}

TEST_F(AppDelegateLaunch, AStoredProfileLaunchesOnTheHomeScreenAndFollowsThePushSwitch)
{
    struct Case {
        int pushSwitch;
        PushState state;
    };
    for (const Case& c : { Case { 1, PushState::Registered }, Case { 0, PushState::Unregistered } }) {
        newSandbox();
        // The second argument goes into RemoteNotification.Reg: 1 must end in Registered after a
        // second, 0 must stay Unregistered.
        storeProfile(1, c.pushSwitch);
        launch();
        EXPECT_EQ(stack(), std::vector<std::string> { "HViewViewController" }) << c.pushSwitch;
        EXPECT_FALSE(app().FastRegController());
        EXPECT_EQ(AppStatus::singtonAppStatus()->int_BodyStatus(), 1);
        host().advance(1);
        EXPECT_EQ(push().state(), c.state) << c.pushSwitch;
    }
    // The token that arrived is kept for the profile.
    newSandbox();
    storeProfile(1, 1);
    launch();
    host().advance(1);
    host().settle(10);
    EXPECT_FALSE(AppStatus::singtonAppStatus()->UToken().empty());
    EXPECT_EQ(rows("SELECT UToken FROM User")[0][0], AppStatus::singtonAppStatus()->UToken());
}

TEST_F(AppDelegateLaunch, BecomingActiveUploadsTheUnsentRecords)
{
    velnor::test::BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    ASSERT_EQ(backend.registerAccount("mama@example.cn", "secret1", "小红"), 1);
    storeProfile(1);
    // The row starts with flag 0, unsent; the upload has to turn it into 1. Its UserID matches
    // both the stored profile and the account registered at the backend.
    sql("INSERT INTO feeding (UserID, Date, Time, Volume, FoodType, Content, flag, Action, updt) "
        "VALUES ('mama@example.cn', '2026-12-18', '08:30', '120', '1', '', 0, 'A', '2026-12-18 08:30:00')");
    launch();
    ASSERT_TRUE(host().settle(20));
    EXPECT_EQ(rows("SELECT flag FROM feeding")[0][0], "1");

    // Written straight into the table while the app runs, so no save made through the app can
    // start this upload; becoming active is what is left to do it.
    sql("INSERT INTO feeding (UserID, Date, Time, Volume, FoodType, Content, flag, Action, updt) "
        "VALUES ('mama@example.cn', '2026-12-18', '11:00', '90', '1', '', 0, 'A', '2026-12-18 11:00:00')");
    ASSERT_TRUE(host().events().becomeActive());
    ASSERT_TRUE(host().settle(20));
    EXPECT_EQ(rows("SELECT flag FROM feeding ORDER BY RecordID"), (std::vector<std::vector<std::string>> { { "1" }, { "1" } }));
}

TEST_F(AppDelegateLaunch, APushMessageShowsItsAlertAndReloadsTheTips)
{
    storeProfile(4);
    launch();
    int reloads = 0;
    // Only identifies the observer; its value is never read.
    auto observer = std::make_shared<int>(0);
    platform::NotificationCenter::defaultCenter().addObserver(observer, "ReflashTips", [&reloads](const std::any&) { ++reloads; });

    ASSERT_TRUE(host().events().push(R"({"aps":{"alert":"明天上午九点复检","sound":"default"}})"));
    auto alert = host().alert();
    ASSERT_TRUE(alert);
    // The payload carries no title, so this one comes from the app, while the message is the
    // payload's alert text.
    EXPECT_EQ(alert->title, "Zarnet百宝袋");
    EXPECT_EQ(alert->message, "明天上午九点复检");
    EXPECT_EQ(reloads, 1);
}

TEST_F(AppDelegateLaunch, ARegistrationFailureIsOnlyLogged)
{
    storeProfile(1);
    launch();
    ASSERT_TRUE(host().events().tokenFailure());
    EXPECT_FALSE(host().alert());
    EXPECT_EQ(stack(), std::vector<std::string> { "HViewViewController" });
}

}
