/*
 * Drives the settings screen through the app harness: the login there with its restore of records,
 * the reminder switch, the share mail and the record export. A BackendProcess serves the tests in
 * which records must really travel, canned servers those where a fixed answer and the requests
 * received are enough. The restore tests follow one path: a first sandbox uploads a record, a new
 * sandbox takes its place, and dismissing the success alert of the login there starts the
 * download. Login answers are looked at straight away, while uploads and downloads have to be
 * waited for. Results are read from the database, the alert, the view stack and the services.
 */
#include "tests/app/model/account/CannedAccountServer.h"
#include "tests/app/model/server/CannedDataServer.h"
#include "tests/app/screens/shell/AppHarness.h"

#include "app/screens/account/HomeView.h"
#include "app/screens/account/Setting_Reg.h"
#include "app/model/core/ZipArchive.h"
#include "platform/base/Paths.h"
#include "app/screens/shell/QuovisLogic.h"

#include "platform/services/EmlWriter.h"
#include "platform/services/MailComposer.h"
#include "platform/services/PeoplePicker.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Switch.h"

#include "tests/support/BackendProcess.h"

#include <fstream>
#include <sstream>

using velnor::test::AppHarness;
using velnor::test::BackendProcess;
using velnor::test::CannedAccountServer;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// An ASSERT in a helper returns from that helper only, so the tests call them inside
// ASSERT_NO_FATAL_FAILURE; without it a test would carry on after a failed step.
class Settings_ : public AppHarness {
protected:
    // The settings tab of the main strip, the welcome screen first put away when it is up.
    void openSettings()
    {
        // The use button sits behind the login button, hence two taps. When settings is opened
        // again in the same run this branch is skipped.
        if (app().FastRegController()) {
            ASSERT_TRUE(host().tapPicture("login_bt.png"));
            ASSERT_TRUE(host().tapPicture("use_bt.png"));
        }
        ASSERT_TRUE(host().tap(tabCentreX(3, 4, 63), 455));
        // Makes a tap that missed the tab fail here and not in some later step.
        ASSERT_EQ(stack().back(), "Setting_Reg");
    }

    // Looks the screen up anew at each call, because leaving and reopening settings builds another
    // one. The result is null while settings is not on the stack and the tests use it unchecked,
    // so call this only with the screen open.
    std::shared_ptr<Setting_Reg> screen()
    {
        for (const auto& s : shell().viewControllers())
            if (auto settings = std::dynamic_pointer_cast<Setting_Reg>(s))
                return settings;
        return nullptr;
    }

    // Types the account and leaves the password field with Return, which logs in.
    void logIn(const std::string& email, const std::string& password)
    {
        // An empty argument leaves the field as it is and does not clear it. The second login on
        // one screen relies on this to send what was typed before.
        if (!email.empty())
            fill(Setting_Reg::emailTag, email);
        // Focus is needed even with nothing to type, since Return must be pressed in this field.
        // It is refused once the account is locked, so this helper suits only a screen that is
        // still editable.
        ASSERT_TRUE(host().focusTag(Setting_Reg::passwordTag));
        if (!password.empty()) {
            ASSERT_TRUE(host().type(password));
        }
        ASSERT_TRUE(host().pressReturn());
    }

    // The account on the servers with one feeding entry uploaded from an earlier device.
    void accountWithOneRecordOnTheServers(BackendProcess& backend)
    {
        ASSERT_EQ(backend.registerAccount("mama@example.cn", "secret1", "小红"), 1);
        launch();
        // The user row takes the place of a login on this device. Flag 0 marks the record as not
        // yet uploaded.
        sql("INSERT INTO User (uId, uName, uEmail) VALUES ('7', '小红', 'mama@example.cn');"
            "INSERT INTO feeding (UserID, Date, Time, Volume, FoodType, Content, flag, Action, updt) "
            "VALUES ('mama@example.cn', '2026-12-18', '08:30', '120', '1', '第一次', 0, 'A', '2026-12-18 08:30:00')");
        // Becoming active sends the waiting records.
        ASSERT_TRUE(host().events().becomeActive());
        ASSERT_TRUE(host().settle(20));
        // The flag turns to 1 once the upload has gone through. Dropping the sandbox before that
        // would leave nothing on the server to restore.
        ASSERT_EQ(rows("SELECT flag FROM feeding"), (Rows { { "1" } }));
        // The device's database goes and the server keeps its record, so the next launch is that
        // of a new device.
        newSandbox();
    }

    // A first login from the settings of a fresh device, up to the dismissed success alert.
    void firstLoginFromSettings()
    {
        launch();
        ASSERT_NO_FATAL_FAILURE(openSettings());
        ASSERT_NO_FATAL_FAILURE(logIn("mama@example.cn", "secret1"));
        auto alert = host().alert();
        ASSERT_TRUE(alert);
        ASSERT_EQ(alert->message, "登录成功");
        ASSERT_EQ(alert->tag, 1);
        // True while the alert is up and false again once its dismissal has started the download.
        ASSERT_TRUE(screen()->needDownload());
        ASSERT_TRUE(host().alertPress(0));
    }

    // The order matters: the clock moves first so that what is scheduled comes due, then the work
    // is waited for, then the main loop handles what it left behind. Check restored rows and the
    // end of the indicator only after this.
    void finishDownload()
    {
        host().advance(0.5);
        ASSERT_TRUE(host().settle(20));
        host().runUntilIdle();
    }
};

TEST_F(Settings_, AFirstLoginFromSettingsRestoresTheAccountAndStaysOnTheScreen)
{
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    ASSERT_NO_FATAL_FAILURE(accountWithOneRecordOnTheServers(backend));
    ASSERT_NO_FATAL_FAILURE(firstLoginFromSettings());
    // Looked at before the clock moves, while the download cannot have finished.
    EXPECT_FALSE(screen()->indi()->isHidden());
    EXPECT_TRUE(screen()->indi()->isAnimating());
    // Started once: a later login on this screen does not fetch again.
    EXPECT_FALSE(screen()->needDownload());

    ASSERT_NO_FATAL_FAILURE(finishDownload());
    // The restored row carries flag 1, so the device does not take it for a new record and upload
    // it again.
    EXPECT_EQ(rows("SELECT Date, Time, Volume, Content, flag FROM feeding"), (Rows { { "2026-12-18", "08:30", "120", "第一次", "1" } }));
    EXPECT_EQ(stack().back(), "Setting_Reg");
    EXPECT_EQ(host().top().title, "设置");
    // At the end the indicator is taken out of the view tree, not just hidden.
    EXPECT_FALSE(screen()->indi()->superview());
    EXPECT_EQ(AppStatus::singtonAppStatus()->int_BodyStatus(), 1);
    EXPECT_NE(host().services().push()->state(), platform::PushService::State::Unregistered);
    // Still editable until the screen is built again; built again, it shows the account, locked.
    EXPECT_TRUE(host().focusTag(Setting_Reg::emailTag));
    ASSERT_TRUE(host().tapPicture("return_bt.png"));
    EXPECT_EQ(host().top().tabSelected, 0);
    ASSERT_NO_FATAL_FAILURE(openSettings());
    EXPECT_EQ(screen()->fieldText(Setting_Reg::emailTag), "mama@example.cn");
    EXPECT_EQ(screen()->fieldText(Setting_Reg::passwordTag), "secret1");
    EXPECT_FALSE(host().focusTag(Setting_Reg::emailTag));
    // The password is stored and shown in its field, but it must not reach the log.
    EXPECT_FALSE(logged("secret1"));
}

TEST_F(Settings_, LeavingDuringTheDownloadStillFinishesItAndBringsBackTheMainTabs)
{
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    ASSERT_NO_FATAL_FAILURE(accountWithOneRecordOnTheServers(backend));
    ASSERT_NO_FATAL_FAILURE(firstLoginFromSettings());
    // The user is stored now: back leaves at once.
    ASSERT_TRUE(host().tapPicture("return_bt.png"));
    EXPECT_EQ(stack(), std::vector<std::string> { "HViewViewController" });
    EXPECT_EQ(host().top().tabSelected, 0);
    EXPECT_EQ(shell().stripPicture(), "Home_page.png");

    // The settings screen is already gone, so the records, the level and the push registration
    // below must come about without it.
    ASSERT_NO_FATAL_FAILURE(finishDownload());
    EXPECT_EQ(rows("SELECT Content FROM feeding"), (Rows { { "第一次" } }));
    EXPECT_EQ(AppStatus::singtonAppStatus()->int_BodyStatus(), 1);
    EXPECT_NE(host().services().push()->state(), platform::PushService::State::Unregistered);
}

TEST_F(Settings_, ASecondLoginOnTheSameScreenDoesNotFetchOverWhatChangedOnTheDevice)
{
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    ASSERT_NO_FATAL_FAILURE(accountWithOneRecordOnTheServers(backend));
    ASSERT_NO_FATAL_FAILURE(firstLoginFromSettings());
    ASSERT_NO_FATAL_FAILURE(finishDownload());
    // Two marks that another download would undo: the hospital would be replaced and the server's
    // one record would fill the emptied feeding table again.
    sql("UPDATE BodyCheck SET Hospital = '本机的医院'; DELETE FROM feeding;");

    // The fields still hold the first login's text and are still editable, so Return alone logs in
    // again.
    ASSERT_NO_FATAL_FAILURE(logIn("", ""));
    ASSERT_EQ(alertMessage(), "登录成功");
    ASSERT_TRUE(host().alertPress(0));
    // A download started by mistake would show the indicator here. Waiting as for a real one then
    // gives it time to do its damage before the tables are read.
    EXPECT_TRUE(screen()->indi()->isHidden() || !screen()->indi()->superview());
    ASSERT_NO_FATAL_FAILURE(finishDownload());
    EXPECT_EQ(rows("SELECT Hospital FROM BodyCheck"), (Rows { { "本机的医院" } }));
    EXPECT_TRUE(rows("SELECT * FROM feeding").empty());
}

TEST_F(Settings_, WithoutAStoredUserBackAndTheLoginTellTheUserWhatHappened)
{
    // Code 2 is the refusal that the screen reports as a wrong user name or password.
    CannedAccountServer refusing(R"(<?xml version="1.0" encoding="UTF-8"?><result code="2" type="normal"/>)");
    struct Case {
        const char* name;
        std::string server;
        const char* email;
        const char* password;
        bool back; // else Return in the password field
        const char* message; // null: no alert
        bool closedByTheAlert;
        // Counts what reaches the refusing server only, which is why the case with the dead server
        // expects 0 although a login is tried.
        std::size_t requests;
    };
    // Back with both fields empty just leaves, but back with an e-mail and no password counts as
    // an attempt and complains. Return without an e-mail does nothing visible at all.
    const Case cases[] = {
        { "nothing typed, back", refusing.base(), "", "", true, nullptr, false, 0 },
        { "no password, back", refusing.base(), "mama@example.cn", "", true, "请完整填写所有项目", false, 0 },
        { "no e-mail, Return", refusing.base(), "", "secret1", false, nullptr, false, 0 },
        { "wrong password", refusing.base(), "mama@example.cn", "wrong1", false, "用户名或密码错误", false, 1 },
        { "no answer", deadServer, "mama@example.cn", "secret1", false, "登录失败", true, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newSandbox();
        useServers(c.server, deadServer);
        launch();
        // One server object serves all the cases and keeps its requests, so each case counts from
        // where the last one ended.
        const std::size_t before = refusing.requests().size();
        ASSERT_NO_FATAL_FAILURE(openSettings());
        if (c.back) {
            if (*c.email)
                fill(Setting_Reg::emailTag, c.email);
            ASSERT_TRUE(host().tapPicture("return_bt.png"));
        } else {
            ASSERT_NO_FATAL_FAILURE(logIn(c.email, c.password));
        }
        EXPECT_EQ(refusing.requests().size() - before, c.requests);
        if (!c.message) {
            EXPECT_FALSE(host().alert());
            // Without an alert only back leaves the screen; Return stays on it.
            EXPECT_EQ(stack().back(), c.back ? "HViewViewController" : "Setting_Reg");
            continue;
        }
        EXPECT_EQ(alertMessage(), c.message);
        ASSERT_TRUE(host().alertPress(0));
        // An alert about the input leaves the user on the screen to correct it; the one for a
        // missing answer closes the screen when dismissed.
        EXPECT_EQ(stack().back(), c.closedByTheAlert ? "HViewViewController" : "Setting_Reg");
        EXPECT_EQ(rows("SELECT count(*) FROM User"), (Rows { { "0" } }));
    }
}

TEST_F(Settings_, BackAfterARefusedLoginTriesAgainAndStays)
{
    CannedAccountServer refusing(R"(<?xml version="1.0" encoding="UTF-8"?><result code="2" type="normal"/>)");
    useServers(refusing.base(), deadServer);
    launch();
    ASSERT_NO_FATAL_FAILURE(openSettings());
    // The controls move up out of the keyboard's way while a field is edited.
    ASSERT_TRUE(host().focusTag(Setting_Reg::emailTag));
    // The offset is negative because the controls move up. It must be 0 again once Return has
    // ended the editing.
    EXPECT_EQ(screen()->bg()->frame().y, -Setting_Reg::keyboardRoom);
    ASSERT_NO_FATAL_FAILURE(logIn("mama @example.cn", "sec ret"));
    EXPECT_EQ(screen()->bg()->frame().y, 0);
    ASSERT_TRUE(host().alertPress(0));
    ASSERT_TRUE(host().tapPicture("return_bt.png"));
    EXPECT_EQ(alertMessage(), "用户名或密码错误");
    EXPECT_EQ(stack().back(), "Setting_Reg");
    // One request came from Return and one from back, so index 1 below is the attempt made by
    // back.
    ASSERT_EQ(refusing.requests().size(), 2u);
    // No form check here: spaces go as typed.
    EXPECT_EQ(refusing.requests()[1].find("password")->second, "sec ret");
    EXPECT_EQ(refusing.requests()[1].find("email")->second, "mama @example.cn");
}

TEST_F(Settings_, ARegisteredUserSeesTheAccountLockedAndBackLeavesAtOnce)
{
    CannedAccountServer server(R"(<?xml version="1.0" encoding="UTF-8"?><result code="2" type="normal"/>)");
    useServers(server.base(), deadServer);
    storeProfile(1);
    launch();
    ASSERT_NO_FATAL_FAILURE(openSettings());
    EXPECT_EQ(screen()->fieldText(Setting_Reg::emailTag), "mama@example.cn");
    // A field that refuses focus is how the lock shows here.
    EXPECT_FALSE(host().focusTag(Setting_Reg::emailTag));
    EXPECT_FALSE(host().focusTag(Setting_Reg::passwordTag));
    ASSERT_TRUE(host().tapPicture("return_bt.png"));
    EXPECT_EQ(stack(), std::vector<std::string> { "HViewViewController" });
    EXPECT_EQ(host().top().tabSelected, 0);
    // The server would refuse a login, but with a stored user back does not try one.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Settings_, TheReminderSwitchShowsAndKeepsTheStoredSetting)
{
    velnor::test::CannedDataServer data;
    useServers(deadServer, data.dataBase());
    storeProfile(1, 0);
    launch();
    ASSERT_NO_FATAL_FAILURE(openSettings());
    EXPECT_FALSE(screen()->reminderSwitch()->isOn());
    ASSERT_TRUE(host().tapTag(Setting_Reg::switchTag));
    // One tap has to change three places together: the stored row, the status in memory and the
    // push registration.
    EXPECT_EQ(rows("SELECT Reg FROM RemoteNotification"), (Rows { { "1" } }));
    EXPECT_EQ(AppStatus::singtonAppStatus()->notificationEnabled(), 1);
    EXPECT_NE(host().services().push()->state(), platform::PushService::State::Unregistered);
    // The token the registration delivers goes to the data server for the account.
    ASSERT_TRUE(host().settle(10));
    ASSERT_FALSE(data.requests().empty());
    EXPECT_EQ(data.requests().back().at("UserID"), "mama@example.cn");
    EXPECT_FALSE(data.requests().back().at("TokenValue").empty());

    // Reopening builds a new switch, so its position can only come from the stored setting.
    ASSERT_TRUE(host().tapPicture("return_bt.png"));
    ASSERT_NO_FATAL_FAILURE(openSettings());
    EXPECT_TRUE(screen()->reminderSwitch()->isOn());
    ASSERT_TRUE(host().tapTag(Setting_Reg::switchTag));
    EXPECT_EQ(rows("SELECT Reg FROM RemoteNotification"), (Rows { { "0" } }));
    EXPECT_EQ(AppStatus::singtonAppStatus()->notificationEnabled(), 0);
    EXPECT_EQ(host().services().push()->state(), platform::PushService::State::Unregistered);
    ASSERT_TRUE(host().tapPicture("return_bt.png"));
    ASSERT_NO_FATAL_FAILURE(openSettings());
    EXPECT_FALSE(screen()->reminderSwitch()->isOn());
}

TEST_F(Settings_, TheShareMailLandsInTheOutboxWithTheStoreLinkEscaped)
{
    ::Settings::shared().set(::Settings::StorePageLink, "http://example.cn/app?id=1&x='><b>");
    storeProfile(1);
    launch();
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_TRUE(host().tapTag(Setting_Reg::shareTag));
    auto& mail = host().services().mail();
    ASSERT_TRUE(mail->isPresented());
    EXPECT_EQ(mail->message().subject, "Zarnet百宝袋分享");
    EXPECT_TRUE(mail->message().isHTML);
    EXPECT_TRUE(mail->message().to.empty());
    EXPECT_EQ(mail->barTint(), platform::Color::rgb255(230, 90, 134));
    ASSERT_TRUE(host().events().mailResult("sent"));

    // The link stands in a single-quoted href, where a bare apostrophe would end the attribute.
    // Its tail &x='><b> must therefore arrive as &amp;x=&apos;&gt;&lt;b&gt;.
    const std::string body = "Hi,<br><br>想了解如何当Zarnet，到AppStore下载"
                             "<a href='http://example.cn/app?id=1&amp;x=&apos;&gt;&lt;b&gt;'>Zarnet百宝袋</a>"
                             "获得更多新潮实用妈妈工具与资讯。";
    std::ifstream in(mail->lastWritten(), std::ios::binary);
    std::stringstream eml;
    eml << in.rdbuf();
    EXPECT_EQ(mail->lastWritten().extension(), ".eml");
    // The mail file carries the body in base64, so the expected text is encoded the same way
    // before it is searched for.
    EXPECT_NE(eml.str().find(platform::EmlWriter::base64(body)), std::string::npos);

    auto alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "电邮");
    EXPECT_EQ(alert->message, "发送成功");
    EXPECT_EQ(alert->buttons, std::vector<std::string> { "Ok" });
    ASSERT_TRUE(host().alertPress(0));
    // Dismissing the success alert also closes settings.
    EXPECT_EQ(stack(), std::vector<std::string> { "HViewViewController" });
}

TEST_F(Settings_, TheRecordExportGoesAsAZipAttachmentOfAMail)
{
    storeProfile(1);
    // The comma and the quotes in the content are there to make the CSV writer quote the field.
    sql("INSERT INTO feeding (Date, Time, Volume, FoodType, Content) VALUES ('2026-12-18', '08:30', '120', '母乳', '吃得好, \"很多\"');");
    launch();
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_TRUE(host().tapText("导出宝宝记录（邮件附件）"));
    auto& mail = host().services().mail();
    ASSERT_TRUE(mail->isPresented());
    EXPECT_EQ(mail->message().subject, "宝宝记录导出");
    ASSERT_EQ(mail->message().attachments.size(), 1u);
    const auto& zip = mail->message().attachments[0];
    EXPECT_EQ(zip.fileName, "velnor-records.zip");
    EXPECT_EQ(zip.mimeType, "application/zip");
    // The mail holds the bytes itself, and no copy of the export stays among the user's documents.
    EXPECT_FALSE(std::filesystem::exists(platform::Paths::documents() / "velnor-records.zip"));

    // The attachment is the export itself: its Feeding.csv holds the record.
    const auto copy = platform::Paths::home() / "copy.zip";
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // archive is read.
    std::ofstream(copy, std::ios::binary) << zip.bytes;
    std::string error;
    auto entries = ZipArchive::read(copy, error);
    ASSERT_TRUE(entries) << error;
    EXPECT_EQ(entries->size(), 7u);
    // The literal is split after the byte order mark because a hex escape takes every hex digit
    // that follows, and the D and a of Date are hex digits. The content field is wrapped in quotes
    // with its own quotes doubled, so "很多" becomes ""很多"".
    EXPECT_EQ(entries->at("Feeding.csv"), "\xEF\xBB\xBF" "Date,Time,Volume,FoodType,Content\r\n2026-12-18,08:30,120,母乳,\"吃得好, \"\"很多\"\"\"\r\n");

    ASSERT_TRUE(host().events().mailResult("sent"));
    std::ifstream in(mail->lastWritten(), std::ios::binary);
    std::stringstream eml;
    eml << in.rdbuf();
    EXPECT_NE(eml.str().find("Content-Disposition: attachment; filename=\"velnor-records.zip\""), std::string::npos);
    EXPECT_NE(eml.str().find(platform::EmlWriter::base64(zip.bytes)), std::string::npos);
    auto alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "发送成功");
}

TEST_F(Settings_, TheAddressBookPickerWearsTheAppsBarWhereverItOpens)
{
    // No screen is opened: the look must be in place from launch on, for whichever screen brings
    // up the picker.
    launch();
    auto& picker = host().services().peoplePicker();
    EXPECT_EQ(picker->barPattern(), "ttt.png");
    EXPECT_EQ(picker->barTint(), platform::Color::rgb255(230, 90, 134));
}

TEST_F(Settings_, AShareThatFailsOrIsCancelledOrHasNoAccountSaysSoOrNothing)
{
    storeProfile(1);
    launch();
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_TRUE(host().tapTag(Setting_Reg::shareTag));
    ASSERT_TRUE(host().events().mailResult("cancelled"));
    EXPECT_FALSE(host().alert());
    // The share button can be tapped again without reopening settings, so cancelling has left the
    // screen up.
    ASSERT_TRUE(host().tapTag(Setting_Reg::shareTag));
    ASSERT_TRUE(host().events().mailResult("failed"));
    EXPECT_EQ(alertMessage(), "发送失败");
    ASSERT_TRUE(host().alertPress(0));
    EXPECT_EQ(stack().back(), "HViewViewController");

    ASSERT_NO_FATAL_FAILURE(openSettings());
    // Without an outbox the app has no mail account to send from. It asks for one, and dismissing
    // that alert stays on the screen, unlike the alert for a failed mail.
    host().services().mail()->setOutbox(std::nullopt);
    ASSERT_TRUE(host().tapTag(Setting_Reg::shareTag));
    auto alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "请填写您的email地址");
    EXPECT_EQ(alert->buttons, std::vector<std::string> { "好" });
    ASSERT_TRUE(host().alertPress(0));
    EXPECT_EQ(stack().back(), "Setting_Reg");
}

}

TEST_F(Settings_, AfterAQuickRegistrationInTheSameRunTheAccountIsShownLocked)
{
    // This server accepts a login and answers with another account, so a login sent by mistake
    // would show both in its requests and in the stored user.
    CannedAccountServer other(R"(<?xml version="1.0" encoding="UTF-8"?><result code="1" type="normal"><userinfo><userid>99</userid><email>other@example.cn</email></userinfo></result>)");
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    launch();
    ASSERT_NO_FATAL_FAILURE(quickRegister());
    ASSERT_EQ(alertMessage(), "恭喜，注册成功！");
    ASSERT_TRUE(host().alertPress(0));
    // The lock checked below must therefore come from the stored user, not from this level, which
    // is still 0.
    ASSERT_EQ(AppStatus::singtonAppStatus()->int_BodyStatus(), 0) << "the level waits for the next launch";
    // Swapped in only after the registration, which needs the real backend.
    useServers(other.base(), backend.dataBase());
    ASSERT_NO_FATAL_FAILURE(openSettings());
    EXPECT_EQ(screen()->fieldText(Setting_Reg::emailTag), "mama@example.cn");
    EXPECT_FALSE(host().focusTag(Setting_Reg::emailTag));
    EXPECT_FALSE(host().focusTag(Setting_Reg::passwordTag));
    ASSERT_TRUE(host().tapPicture("return_bt.png"));
    EXPECT_EQ(stack(), std::vector<std::string> { "HViewViewController" });
    EXPECT_TRUE(other.requests().empty()) << "no login went out";
    EXPECT_EQ(rows("SELECT uEmail FROM User"), (Rows { { "mama@example.cn" } }));
}
