/*
 * Checks the alerts a person sees: the verdict after a wish list is sent, and the message of a
 * push notification that arrives while the app runs. The wish list test takes its backend, account
 * and database helpers from the shared fixture and adds a window on which the alert appears. The
 * push test needs no server, since it hands the payload directly to the app delegate.
 */
#include "tests/app/model/server/ProfileSyncFixture.h"

#include "app/screens/shell/VelnorBabyLiteAppDelegate.h"
#include "app/screens/tools/WishListUploadAlert.h"

#include "platform/ui/Alert.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using velnor::test::mail;
using velnor::test::tricky;

// The verdicts of the server calls as the person sees them.
class ProfileSync : public velnor::test::ProfileSyncFixture {
protected:
    // The message of the visible alert after pressing it away; empty when none is shown.
    std::string takeAlert()
    {
        // Takes the alert off the window as well as reading it, so the success message cannot be
        // mistaken for the later failure message.
        auto alert = m_window->visibleAlert();
        if (!alert)
            return {};
        EXPECT_EQ(alert->title(), "");
        EXPECT_EQ(alert->buttonTitles(), std::vector<std::string> { "OK" });
        std::string message = alert->message();
        alert->pressButton(0);
        return message;
    }

    std::shared_ptr<ui::Window> m_window = ui::Window::create();
};

TEST_F(ProfileSync, TheWishListIsSentWithTheFixedIndexEntriesAndItsVerdictIsShown)
{
    const std::vector<std::string> values { "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", "奶瓶|尿布&湿巾=+#|||||||||||||||||||",
        "2,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "要粉色的|" + tricky + "||||||||||||||||||",
        "谢谢大家！", "13800000000;13900000000" };
    std::vector<std::string> stored = values;
    // The upload fills the index list up to 21 itself, so what is stored differs from what was
    // passed in entry 0 alone.
    stored[0] = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21";

    WishListUploadAlert::show(Quovis::UploadWishList(values, mail, "宝宝"));
    EXPECT_EQ(takeAlert(), "发送成功！");
    EXPECT_EQ(Quovis::WishListArray(), stored);
    EXPECT_EQ(row("SELECT UserID, NickName FROM WishList"), (std::vector<std::string> { mail, "宝宝" }));

    // The download puts the server's copy back, descriptions (sent as ItemsDscription) included.
    sql("UPDATE WishList SET ItemsIndex = '1', ItemsDescription = 'local', NickName = 'local'");
    EXPECT_TRUE(Quovis::DownloadWishList(mail));
    EXPECT_EQ(Quovis::WishListArray(), stored);
    EXPECT_EQ(row("SELECT UserID, NickName FROM WishList"), (std::vector<std::string> { mail, "宝宝" }));

    // Refused (no list on the server for that account) or unsent: the local row keeps its values.
    ASSERT_EQ(m_backend.registerAccount("dad@example.com", "secret-2", "dad"), 1);
    EXPECT_FALSE(Quovis::DownloadWishList("dad@example.com"));
    // From here on no server answers, which makes the next upload fail at the connection and not
    // by a refusal.
    Settings::shared().set(Settings::DataServerBase, "http://127.0.0.1:9/data/");
    std::vector<std::string> changed = values;
    changed[5] = "改了";
    WishListUploadAlert::show(Quovis::UploadWishList(changed, mail, "宝宝"));
    EXPECT_EQ(takeAlert(), "发送失败！");
    // Entry 5 was changed only in this failed upload, so finding it proves that storing does not
    // depend on the send.
    EXPECT_EQ(Quovis::WishListArray()[5], "改了");
}

class Push : public ::testing::Test {
protected:
    velnor::test::TempHome m_home;
};

TEST_F(Push, AMessageWhileTheAppRunsShowsItsAlert)
{
    // The window has to exist before the notification is handed over, as the alert is looked up on
    // it.
    auto window = ui::Window::create();
    // The text comes from alert inside aps. The payload has no title, so the title checked below
    // is supplied by the app.
    VelnorBabyLiteAppDelegate::showRemoteNotification(nlohmann::json::parse(R"({"aps":{"alert":"明天是产检日","sound":"default"}})"));
    auto alert = window->visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Zarnet百宝袋");
    EXPECT_EQ(alert->message(), "明天是产检日");
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string> { "OK" });
    EXPECT_TRUE(alert->pressButton(0));
    // One press closes the alert and no second one was waiting behind it.
    EXPECT_EQ(window->visibleAlert(), nullptr);
}

}
