/*
 * Tests the login panel of the welcome screen from the typed fields to the stored user, the alert
 * and the first download of records. Some tests use a real backend process, others a canned server
 * that gives a fixed answer and records what it was asked. The servers are set before launch(),
 * and logIn() then opens the panel if needed and confirms it. Results are read from the database,
 * the AppStatus singleton, the alert and the presence of the welcome screen.
 */
#include "tests/app/model/account/CannedAccountServer.h"
#include "tests/app/model/server/CannedDataServer.h"
#include "tests/app/screens/shell/AppHarness.h"

#include "app/screens/account/HomeView.h"
#include "app/screens/account/LoginView.h"
#include "app/model/core/UserPassword.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Window.h"

#include "tests/support/BackendProcess.h"

using velnor::test::AppHarness;
using velnor::test::BackendProcess;
using velnor::test::CannedAccountServer;

namespace {

class Login : public AppHarness {
protected:
    // The welcome screen with its login panel open, the fields filled, confirmed.
    void logIn(const std::string& email, const std::string& password)
    {
        // Without a welcome screen there is nothing to log in to. The helper returns quietly, and
        // the caller's own checks show the difference.
        if (!app().FastRegController())
            return;
        // The panel is opened when it is not there yet, so the helper also works on a panel that
        // is already up.
        if (!panel()) {
            ASSERT_TRUE(host().tapPicture("login_bt.png"));
        }
        fill(LoginView::emailTag, email);
        fill(LoginView::passwordTag, password);
        ASSERT_TRUE(host().tapTag(LoginView::confirmButtonTag));
    }

    // Searches the direct subviews of the welcome screen. Null means that the welcome screen is
    // gone or that the panel has not been opened, so callers check it before they use it.
    std::shared_ptr<LoginView> panel()
    {
        auto welcome = app().FastRegController();
        if (!welcome)
            return nullptr;
        for (const auto& child : welcome->view()->subviews())
            if (auto login = std::dynamic_pointer_cast<LoginView>(child))
                return login;
        return nullptr;
    }

    // count(*) yields one row even for an empty table, so the first cell is there to convert.
    int userCount() { return std::stoi(rows("SELECT count(*) FROM User")[0][0]); }
};

TEST_F(Login, FirstLoginStoresTheUserAndFetchesTheRecordsOnlyAfterTheAlert)
{
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    ASSERT_EQ(backend.registerAccount("mama@example.cn", "secret1", "小红"), 1);
    launch();
    logIn("mama@example.cn", "secret1");

    auto alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "登录成功");
    EXPECT_EQ(alert->title, "");
    EXPECT_EQ(alert->buttons, std::vector<std::string> { "好" });
    // The tag tells the alerts apart: 1 for a successful login, 2 for a refused one.
    EXPECT_EQ(alert->tag, 1);
    // One row with the account's values; the password only in the credential store.
    EXPECT_EQ(rows("SELECT uName, uEmail, uPass FROM User"), (std::vector<std::vector<std::string>> { { "小红", "mama@example.cn", "" } }));
    EXPECT_EQ(UserPassword::stored(), "secret1");
    EXPECT_EQ(AppStatus::singtonAppStatus()->UMail(), "mama@example.cn");
    EXPECT_FALSE(logged("secret1"));
    ASSERT_TRUE(panel());
    // No user was stored before this login, so the records still have to be fetched. The alert's
    // button is what starts that.
    EXPECT_TRUE(panel()->needDownload());
    EXPECT_TRUE(panel()->indi()->isHidden());

    // Time passes with the alert still open. A download started by a timer instead of the button
    // would have closed the welcome screen by now.
    host().advance(5);
    ASSERT_TRUE(host().settle(10));
    EXPECT_TRUE(app().FastRegController()) << "no download before the alert's button";

    ASSERT_TRUE(host().alertPress(0));
    EXPECT_FALSE(panel()->indi()->isHidden());
    EXPECT_TRUE(panel()->indi()->isAnimating());
    // settle alone carries it through the download's delay, the download and its answer.
    ASSERT_TRUE(host().settle(20));
    host().runUntilIdle();
    EXPECT_FALSE(app().FastRegController());
    EXPECT_EQ(stack(), std::vector<std::string> { "HViewViewController" });
    EXPECT_EQ(AppStatus::singtonAppStatus()->int_BodyStatus(), 1);
    EXPECT_TRUE(host().window().findViewWithText("上午好！小红"));
}

TEST_F(Login, AFailedDownloadClosesTheWelcomeScreenToo)
{
    BackendProcess backend;
    // Only the data server is dead: the login itself succeeds, and the failure falls into the
    // download behind the alert.
    useServers(backend.accountBase(), deadServer);
    ASSERT_EQ(backend.registerAccount("mama@example.cn", "secret1", "小红"), 1);
    launch();
    logIn("mama@example.cn", "secret1");
    ASSERT_TRUE(host().alertPressText("好"));
    host().advance(0.5);
    ASSERT_TRUE(host().settle(40));
    host().runUntilIdle();
    EXPECT_FALSE(app().FastRegController());
    // The user stored by the login stays, although no records came.
    EXPECT_EQ(userCount(), 1);
}

TEST_F(Login, ALoginWithAStoredUserUpdatesItAndStays)
{
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    ASSERT_EQ(backend.registerAccount("mama@example.cn", "secret1", "小红"), 1);
    launch();
    // A user stored while the welcome screen is up (by another screen).
    sql("INSERT INTO User (uId, uName, uEmail, bNickname) VALUES ('3', '旧名字', 'old@example.cn', '豆豆')");
    logIn("mama@example.cn", "secret1");
    EXPECT_EQ(alertMessage(), "登录成功");
    ASSERT_TRUE(host().alertPress(0));
    // The row inserted above makes this login an update, so no download is due and the alert's
    // button starts nothing.
    EXPECT_FALSE(panel()->needDownload());
    EXPECT_TRUE(panel()->indi()->isHidden());
    host().advance(1);
    ASSERT_TRUE(host().settle(10));
    EXPECT_TRUE(app().FastRegController());
    // Only the updated columns change.
    EXPECT_EQ(rows("SELECT uId, uName, uEmail, bNickname FROM User"),
        (std::vector<std::vector<std::string>> { { "3", "小红", "mama@example.cn", "豆豆" } }));

    // Since no download closes the welcome screen here, the user leaves it with this button.
    ASSERT_TRUE(host().tapTag(LoginView::useButtonTag));
    EXPECT_FALSE(app().FastRegController());
    EXPECT_EQ(stack(), std::vector<std::string> { "HViewViewController" });
}

TEST_F(Login, AWrongPasswordIsRefusedAndNothingIsStored)
{
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    ASSERT_EQ(backend.registerAccount("mama@example.cn", "secret1", "小红"), 1);
    launch();
    logIn("mama@example.cn", "wrong1");
    auto alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "用户名或密码错误");
    EXPECT_EQ(alert->tag, 2);
    EXPECT_EQ(userCount(), 0);
    ASSERT_TRUE(host().alertPress(0));
    EXPECT_TRUE(app().FastRegController());
}

TEST_F(Login, AnswersByTheirPieces)
{
    struct Case {
        const char* answer;
        const char* message; // null: no alert
    };
    // The code is the third quoted value. Cut at the quotes, version, encoding and code="0" give
    // the pieces 1, 3 and 5, so at least 6 pieces are needed. The first answer has 4 quotes and
    // thus 5 pieces, and is passed over without an alert.
    const Case cases[] = {
        // Two quoted values in all: fewer than 6 pieces.
        { R"(<?xml version="1.0"?><result code="1"/>)", nullptr },
        { R"(<?xml version="1.0" encoding="UTF-8"?><result code="0" type="normal"/>)", "登录失败" },
        { R"(<?xml version="1.0" encoding="UTF-8"?><result code="7" type="normal"/>)", "" },
    };
    for (const Case& c : cases) {
        // Each answer gets a new sandbox and a new launch, so neither a user nor an open panel is
        // left over from the one before.
        newSandbox();
        CannedAccountServer server(c.answer);
        useServers(server.base(), deadServer);
        launch();
        logIn("mama@example.cn", "secret1");
        EXPECT_EQ(server.requests().size(), 1u);
        // An unknown code such as 7 still raises an alert, but with an empty message. That is why
        // null, and not "", marks the case without one.
        if (c.message)
            EXPECT_EQ(alertMessage(), c.message) << c.answer;
        else
            EXPECT_FALSE(host().alert()) << c.answer;
        EXPECT_EQ(userCount(), 0) << c.answer;
        EXPECT_TRUE(panel());
    }
}

TEST_F(Login, ACodeOneAnswerWithoutAReadableUserIsAFailedLoginThatStoresAndSendsNothing)
{
    // Each of these carries code 1 in the right place and would count as a success by its pieces
    // alone. The document behind it has to be readable and hold an e-mail before anything is
    // stored.
    const char* const answers[] = {
        // Cut off in the middle of the user.
        R"(<?xml version="1.0" encoding="UTF-8"?><result code="1" type="normal"><userinfo><userid>42</userid><email>mama@exa)",
        // A document type (a proxy's page, say) is never read as an answer.
        R"(<?xml version="1.0" encoding="UTF-8"?><!DOCTYPE result><result code="1" type="normal"><userinfo><email>mama@example.cn</email></userinfo></result>)",
        // A document, but no e-mail to be the identity towards the data server.
        R"(<?xml version="1.0" encoding="UTF-8"?><result code="1" type="vip"><userinfo><userid>42</userid><username>小红</username></userinfo></result>)",
        R"(<?xml version="1.0" encoding="UTF-8"?><result code="1" type="vip"><userinfo><email> </email></userinfo></result>)",
    };
    for (const char* answer : answers) {
        newSandbox();
        CannedAccountServer server(answer);
        // A data server that records its requests is used instead of a dead one, because a
        // download sent by mistake would go unnoticed there.
        velnor::test::CannedDataServer data;
        useServers(server.base(), data.dataBase());
        launch();
        // A known type is set beforehand. The last two answers say "vip", so they would show if
        // the type were taken over before the user had been read.
        AppStatus::singtonAppStatus()->setCType("normal");
        logIn("mama@example.cn", "secret1");
        EXPECT_EQ(alertMessage(), "登录失败") << answer;
        EXPECT_EQ(userCount(), 0) << answer;
        EXPECT_EQ(AppStatus::singtonAppStatus()->CType(), "normal") << answer;
        EXPECT_EQ(AppStatus::singtonAppStatus()->UMail(), "") << answer;
        ASSERT_TRUE(host().alertPress(0));
        // The same wait as after a successful login, long enough for a delayed download to be
        // noticed.
        host().advance(5);
        ASSERT_TRUE(host().settle(10));
        EXPECT_TRUE(data.requests().empty()) << answer;
        ASSERT_TRUE(panel());
        EXPECT_EQ(panel()->fieldText(LoginView::emailTag), "mama@example.cn");
    }
}

TEST_F(Login, ALoginWhoseServerDoesNotAnswerSaysSoAfterShowingTheSpinnerAndKeepsTheFields)
{
    // No servers are set up in this test, so the request finds nobody to answer it.
    launch();
    int draws = 0;
    bool spinnerDrawn = false;
    // The flag describes the latest draw. Together with the count of 1 it proves that the only
    // draw during the login showed the spinner.
    host().window().setDisplayHandler([&] {
        ++draws;
        spinnerDrawn = panel() && !panel()->indi()->isHidden() && panel()->indi()->isAnimating();
    });
    logIn("mama@example.cn", "secret1");
    EXPECT_EQ(draws, 1);
    EXPECT_TRUE(spinnerDrawn) << "the spinner shows before the request blocks";
    auto alert = host().alert();
    ASSERT_TRUE(alert);
    // A missing answer has its own text, which differs from the plain "登录失败" that the server's
    // code 0 produces.
    EXPECT_EQ(alert->message, "登录失败，请检查网络");
    EXPECT_EQ(alert->buttons, std::vector<std::string> { "好" });
    EXPECT_TRUE(panel()->indi()->isHidden());
    ASSERT_TRUE(host().alertPress(0));
    EXPECT_EQ(panel()->fieldText(LoginView::emailTag), "mama@example.cn");
    EXPECT_EQ(panel()->fieldText(LoginView::passwordTag), "secret1");
    EXPECT_EQ(userCount(), 0);
}

TEST_F(Login, ASuccessfulAnswerFillsTheProfileFromItsLastMatches)
{
    // Several elements share a name here: babyid occurs with 5 and 9, and nickname occurs in the
    // parent and in both babies. The baby's values come from the last match, 9 and 二宝, while the
    // parent's nickname and mobile go to their own columns and leave uMobile empty.
    CannedAccountServer server(R"(<?xml version="1.0" encoding="UTF-8"?>
<result code="1" type="vip"><userinfo><userid>42</userid><username>小红</username><email>mama@example.cn</email></userinfo>
<parent><nickname>大伟</nickname><mobile>13800000000</mobile></parent>
<babylist><babyinfo><babyid>5</babyid><nickname>大宝</nickname></babyinfo><babyinfo><babyid>9</babyid><nickname>二宝</nickname><sex>F</sex></babyinfo></babylist></result>)");
    useServers(server.base(), deadServer);
    launch();
    logIn("mama @example.cn", "secret1");
    EXPECT_EQ(alertMessage(), "登录成功");
    auto status = AppStatus::singtonAppStatus();
    EXPECT_EQ(status->CType(), "vip");
    EXPECT_EQ(status->BabyId(), "9");
    EXPECT_EQ(status->BNick(), "二宝");
    EXPECT_EQ(rows("SELECT uId, pNickname, pMobile, babyid, bNickname, bSex, uMobile FROM User"),
        (std::vector<std::vector<std::string>> { { "42", "大伟", "13800000000", "9", "二宝", "F", "" } }));
    // The e-mail goes as typed, its space included.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].find("email")->second, "mama @example.cn");
}

TEST_F(Login, ASuccessfulAnswerWithoutASecondRootAttributeKeepsTheAccountType)
{
    // With three quoted values the answer has 7 pieces, enough for the code in piece 5 but not for
    // a type in piece 7. The type set before the login therefore stays.
    CannedAccountServer server(R"(<?xml version="1.0" encoding="UTF-8"?>
<result code="1"><userinfo><userid>42</userid><username>小红</username><email>mama@example.cn</email></userinfo></result>)");
    useServers(server.base(), deadServer);
    launch();
    AppStatus::singtonAppStatus()->setCType("vip");
    logIn("mama@example.cn", "secret1");
    EXPECT_EQ(alertMessage(), "登录成功");
    EXPECT_EQ(AppStatus::singtonAppStatus()->CType(), "vip");
    EXPECT_EQ(AppStatus::singtonAppStatus()->UName(), "小红");
}

TEST_F(Login, TheFormIsCheckedBeforeAnythingIsSent)
{
    // The answer itself does not matter, since no request should get this far. The server is there
    // to count requests.
    CannedAccountServer server(R"(<?xml version="1.0" encoding="UTF-8"?><result code="1" type="normal"/>)");
    useServers(server.base(), deadServer);
    launch();
    struct Case {
        const char* email;
        const char* password;
        const char* message;
    };
    ASSERT_TRUE(host().tapPicture("login_bt.png"));
    // The panel stays open over the three cases and each one overwrites both fields. The first two
    // fail for an empty field, the third for the space inside the password.
    for (const Case& c : { Case { "", "secret1", "请完整填写所有项目" }, Case { "mama@example.cn", "", "请完整填写所有项目" },
             Case { "mama@example.cn", "sec ret", "密码中请不要输入空格!" } }) {
        panel()->field(LoginView::emailTag)->setText(c.email);
        panel()->field(LoginView::passwordTag)->setText(c.password);
        ASSERT_TRUE(host().tapTag(LoginView::confirmButtonTag));
        EXPECT_EQ(alertMessage(), c.message) << c.email << "/" << c.password;
        ASSERT_TRUE(host().alertPress(0));
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Login, ThePanelMakesRoomForTheKeyboard)
{
    launch();
    ASSERT_TRUE(host().tapPicture("login_bt.png"));
    ASSERT_TRUE(host().focusTag(LoginView::passwordTag));
    // Focusing the password field moves the panel up by 44 points, and Return puts it back to 0.
    EXPECT_EQ(panel()->frame().y, -44);
    ASSERT_TRUE(host().type("abc"));
    ASSERT_TRUE(host().pressReturn());
    EXPECT_EQ(panel()->frame().y, 0);
    EXPECT_FALSE(host().window().hasKeyboard());
    // Return closes the keyboard without confirming the form. A confirmation would have raised the
    // alert for incomplete fields, because the e-mail is still empty.
    EXPECT_FALSE(host().alert());
}

}

TEST_F(Login, BlanksAroundTheEmailAreNotSent)
{
    // Code 2 is a refusal, so the login ends at its alert and what was sent can be examined.
    CannedAccountServer server(R"(<?xml version="1.0" encoding="UTF-8"?><result code="2" type="normal"/>)");
    useServers(server.base(), deadServer);
    launch();
    ASSERT_TRUE(host().tapPicture("login_bt.png"));
    // The blanks cover a space, a tab and the ideographic space U+3000, on both sides of the
    // address. Blanks inside it are a different matter: the login sends those as typed.
    panel()->field(LoginView::emailTag)->setText(" \tmama@example.cn\u3000 ");
    panel()->field(LoginView::passwordTag)->setText("secret1");
    ASSERT_TRUE(host().tapTag(LoginView::confirmButtonTag));
    EXPECT_EQ(alertMessage(), "用户名或密码错误");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].find("email")->second, "mama@example.cn");
}
