/*
 * These tests open the tips tab and check which message it shows as the user pages back, shakes
 * the device or receives a push. Messages reach the pushmsg table either by direct inserts or by
 * download from a backend process or a canned server, and the screen shows them newest first after
 * its spinner. Shakes come from the host's accelerometer or from samples handed straight to the
 * controller. Two tests look at what outlasts the screen's work: settling with the accelerometer
 * on, and letting go of controllers while others still listen.
 */
#include "tests/app/model/server/CannedDataServer.h"
#include "tests/app/screens/shell/AppHarness.h"

#include "app/screens/content/TipsController.h"
#include "app/screens/shell/QuovisLogic.h"

#include "platform/base/NotificationCenter.h"
#include "platform/host/Settler.h"
#include "platform/services/Accelerometer.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextView.h"

#include "tests/support/BackendProcess.h"

using velnor::test::AppHarness;
using velnor::test::BackendProcess;
using velnor::test::CannedDataServer;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Alert messages of a data-server answer, oldest first.
std::string messagesAnswer(const std::vector<std::pair<std::string, std::string>>& messages)
{
    // The texts go into the XML unescaped, so they must hold no markup characters. Each Message is
    // followed by its own Date.
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Response><Result>1</Result><AlertMessage>";
    for (const auto& [date, text] : messages)
        body += "<Message>" + text + "</Message><Date>" + date + "</Date>";
    return body + "</AlertMessage></Response>";
}

class Tips : public AppHarness {
protected:
    // The tips tab of a full profile; the messages show once the spinner's two seconds are over.
    void openTips()
    {
        // The order matters: the text is hidden and the spinner turns right after the tap, and
        // only advancing the host's clock by the spinner's time swaps them.
        ASSERT_TRUE(host().tap(tabCentreX(1, 4, 63), 455));
        ASSERT_EQ(stack().back(), "TipsController");
        EXPECT_TRUE(screen()->messageText()->isHidden());
        EXPECT_TRUE(screen()->aiv()->isAnimating());
        host().advance(TipsController::indicatorSeconds);
        EXPECT_FALSE(screen()->aiv()->isAnimating());
        EXPECT_FALSE(screen()->messageText()->isHidden());
    }

    // Each call looks at the controller now on top and gives null for another kind, so openTips
    // asserts the stack before using it.
    std::shared_ptr<TipsController> screen() { return std::dynamic_pointer_cast<TipsController>(shell().topViewController()); }
    std::string shown() { return screen()->messageText()->text(); }
    bool olderVisible() { return !screen()->olderButton()->isHidden(); }
    void storeMessages(const std::vector<std::string>& oldestFirst)
    {
        // The index becomes the last digit of the day, from 20261210090000 for the first message,
        // so dates and row ids rise together and the last one stored is the newest. One digit is
        // enough for ten messages at most; a quote in a text would end the SQL string.
        for (std::size_t i = 0; i < oldestFirst.size(); ++i)
            sql("INSERT INTO pushmsg (msg, datestr, updt) VALUES ('" + oldestFirst[i] + "', '2026121" + std::to_string(i) + "090000', '')");
    }
};

TEST_F(Tips, TheServersMessagesShowNewestFirstPageBackAndAShakeReturnsToTheNewest)
{
    BackendProcess backend;
    // The servers must be set before the launch, because the messages of this test come by
    // download.
    useServers(backend.accountBase(), backend.dataBase());
    ASSERT_EQ(backend.registerAccount("mama@example.cn", "secret1", "小红"), 1);
    storeProfile(4);
    launch();
    ASSERT_NO_FATAL_FAILURE(openTips());
    const Rows newestFirst = rows("SELECT msg FROM pushmsg ORDER BY id DESC");
    ASSERT_EQ(newestFirst.size(), 3u) << "the account's first tips";
    EXPECT_EQ(screen()->array_msg(), (std::vector<std::string> { newestFirst[0][0], newestFirst[1][0], newestFirst[2][0] }));
    EXPECT_EQ(shown(), newestFirst[0][0]);
    EXPECT_TRUE(olderVisible());

    // Of three messages the first press shows the second newest and the second press the oldest,
    // and there the button hides.
    ASSERT_TRUE(host().tapPicture("tip_bt.png"));
    EXPECT_EQ(shown(), newestFirst[1][0]);
    EXPECT_TRUE(olderVisible());
    ASSERT_TRUE(host().tapPicture("tip_bt.png"));
    EXPECT_EQ(shown(), newestFirst[2][0]);
    EXPECT_FALSE(olderVisible());

    ASSERT_TRUE(host().events().shake());
    // The shake arrives as readings over time, so the clock has to move before the newest message
    // is back.
    host().advance(1);
    EXPECT_EQ(shown(), newestFirst[0][0]);
    EXPECT_TRUE(olderVisible());
    // The backend is a local object and is destroyed before the fixture, so outstanding work must
    // come to rest here, while the server still answers.
    ASSERT_TRUE(platform::host::Settler::settle(10));
}

TEST_F(Tips, OneMessageOrNoneLeavesTheButtonToBePressedAway)
{
    struct Case {
        std::vector<std::string> stored;
        const char* shown;
    };
    // With nothing older to show, the button is still visible at first; the first press hides it
    // and leaves the text as it was. An empty table shows the noMessages text in the same way.
    for (const Case& c : { Case { {}, TipsController::noMessages }, Case { { "记得补钙" }, "记得补钙" } }) {
        newSandbox();
        storeProfile(4);
        storeMessages(c.stored);
        launch();
        ASSERT_NO_FATAL_FAILURE(openTips());
        EXPECT_EQ(shown(), c.shown);
        EXPECT_TRUE(olderVisible());
        ASSERT_TRUE(host().tapPicture("tip_bt.png"));
        EXPECT_FALSE(olderVisible());
        EXPECT_EQ(shown(), c.shown);
    }
}

TEST_F(Tips, SevenJoltsOnTheDominantAxisBringBackTheNewestOnTheNextSample)
{
    storeProfile(4);
    storeMessages({ "一", "二", "三" });
    launch();
    ASSERT_NO_FATAL_FAILURE(openTips());
    auto tips = screen();
    // Two direct calls go from the third message back to the first, so that a return to the newest
    // can be seen.
    tips->PreviousTips();
    tips->PreviousTips();
    ASSERT_EQ(shown(), "一");
    // z counts only when it is the larger; steps of 0.5 g or less are no jolts.
    const platform::Acceleration quiet[] = { { 0.25, 0, 0, 0 }, { 0.75, 0, 0.25, 0 }, { 0.5, 0, 1.0, 0 }, { 0.5, 0, 0.5, 0 } };
    // The larger of x and z is followed by size: 0.25, 0.75, then z at 1.0, then 0.5. The steps
    // are 0.5, 0.25 and 0.5, none above 0.5, so the count stays at 0.
    for (const auto& a : quiet)
        tips->didAccelerate(a);
    EXPECT_EQ(tips->total(), 0);
    // z outweighs the 0.25 on x by its size, sign aside. It goes from the last 0.5 to -0.5 and
    // back, a step of 1.0 each time, so six samples give six jolts.
    for (int jolt = 0; jolt < 6; ++jolt)
        tips->didAccelerate({ 0.25, 0, jolt % 2 == 0 ? -0.5 : 0.5, 0 });
    EXPECT_EQ(tips->total(), 6);
    // The seventh jolt is only counted; the message does not change yet.
    tips->didAccelerate({ 0, 0, -0.5, 0 });
    EXPECT_EQ(tips->total(), 7);
    EXPECT_EQ(shown(), "一");
    // This sample repeats the last value and is no jolt itself, but it finds the count at seven,
    // brings back the newest message and sets the count to 0.
    tips->didAccelerate({ 0, 0, -0.5, 0 });
    EXPECT_EQ(tips->total(), 0);
    EXPECT_EQ(shown(), "三");
    EXPECT_TRUE(olderVisible());
}

TEST_F(Tips, APushWhileTheTipsAreOpenReloadsThem)
{
    std::vector<std::string> dates;
    // The handler keeps a reference to the dates, which are declared before the server and so
    // outlive it. Requests other than the message download get a plain success and are not
    // recorded.
    CannedDataServer data([&dates](const std::string& path, const CannedDataServer::Fields& fields) -> std::optional<std::string> {
        if (path != "/data/DownloadAlertMessage.php")
            return CannedDataServer::success();
        dates.push_back(fields.at("Date"));
        if (dates.size() == 1)
            return messagesAnswer({ { "20261218080000", "早安" } });
        return messagesAnswer({ { "20261218093000", "复检提醒：明天上午九点" } });
    });
    useServers(deadServer, data.dataBase());
    storeProfile(4);
    launch();
    ASSERT_NO_FATAL_FAILURE(openTips());
    EXPECT_EQ(shown(), "早安");
    ASSERT_TRUE(host().events().push(R"({"aps":{"alert":"复检提醒：明天上午九点"}})"));
    // The push raises an alert, which is pressed away before the spinner runs again.
    ASSERT_TRUE(host().alertPress(0));
    host().advance(TipsController::indicatorSeconds);
    EXPECT_EQ(shown(), "复检提醒：明天上午九点");
    EXPECT_EQ(screen()->array_msg().size(), 2u);
    // The first download asks from a date of zeros, since nothing is stored; the second asks from
    // the date of the newest stored message. The new message is added to the old one, so the list
    // holds two.
    EXPECT_EQ(dates, (std::vector<std::string> { "00000000000000", "20261218080000" }));
    ASSERT_TRUE(platform::host::Settler::settle(10));
}

TEST_F(Tips, SettleComesToRestOnTheScreenAndAShakeStillBringsBackTheNewest)
{
    storeProfile(4);
    storeMessages({ "一", "二" });
    launch();
    ASSERT_NO_FATAL_FAILURE(openTips());
    ASSERT_TRUE(host().tapPicture("tip_bt.png"));
    ASSERT_EQ(shown(), "一");
    // Settling has to end although the accelerometer goes on running; a screen that counted it as
    // pending work would never come to rest.
    const auto rested = host().settle(5);
    EXPECT_TRUE(rested) << rested.error;
    ASSERT_TRUE(host().events().shake());
    const auto shaken = host().settle(5);
    EXPECT_TRUE(shaken) << shaken.error;
    EXPECT_EQ(shown(), "二") << "a shake goes back to the newest";
    EXPECT_TRUE(host().services().accelerometer()->isRunning());
}

TEST_F(Tips, AScreenThatGoesLateNeitherStopsTheNewerOnesShakesNorIsKeptByItsTimer)
{
    storeProfile(4);
    storeMessages({ "一", "二" });
    launch();
    auto& accelerometer = host().services().accelerometer();
    auto older = TipsController::create();
    auto newer = TipsController::create();
    std::weak_ptr<TipsController> olderGone = older;
    // This drops the only strong reference held here. The weak pointer shows that neither the
    // accelerometer nor a timer keeps the controller alive, and the accelerometer must run on for
    // the newer one.
    older.reset();
    EXPECT_TRUE(olderGone.expired());
    EXPECT_TRUE(accelerometer->isRunning());
    EXPECT_EQ(accelerometer->updateInterval(), TipsController::accelerometerInterval);

    // The screen on top receives the readings; popped during its spinner, it is gone at once.
    ASSERT_NO_FATAL_FAILURE(openTips());
    EXPECT_TRUE(accelerometer->isRunning());
    ASSERT_TRUE(host().tapPicture("tip_bt.png"));
    ASSERT_EQ(shown(), "一");
    newer.reset();
    accelerometer->shake();
    host().advance(1);
    EXPECT_EQ(shown(), "二");

    std::weak_ptr<TipsController> shownGone = screen();
    // The notice starts a reload and its spinner, so the screen is popped with a timer still
    // pending.
    platform::NotificationCenter::defaultCenter().post("ReflashTips");
    ASSERT_TRUE(host().tapPicture("return_bt.png"));
    EXPECT_TRUE(shownGone.expired());
    // The time of that timer passes with its screen already gone. With no tips controller left,
    // the accelerometer is off.
    host().advance(TipsController::indicatorSeconds);
    EXPECT_FALSE(accelerometer->isRunning());
    ASSERT_TRUE(platform::host::Settler::settle(10));
}

}
