/*
 * Tests the registration panel of the welcome screen: a new account, conflicts, form checks and
 * the way in without an account. The panel is opened after the servers are set, filled by tag and
 * confirmed, and the outcome is read from the alert, the User table and the welcome screen. To
 * show that a refused form sent nothing, the tests register the same address or name directly
 * afterwards: the backend answers 1 for a new account and would not if it were already taken.
 */
#include "tests/app/screens/shell/AppHarness.h"

#include "app/screens/account/HomeView.h"
#include "app/screens/account/QuickReg.h"
#include "app/model/core/UserPassword.h"

#include "platform/ui/Window.h"

#include "tests/support/BackendProcess.h"

using velnor::test::AppHarness;
using velnor::test::BackendProcess;

namespace {

class QuickRegistration : public AppHarness {
protected:
    void openPanel()
    {
        launch();
        ASSERT_TRUE(host().tapPicture("logon_bt.png"));
    }

    // An empty mobile number leaves its field untouched, so the last field filled, and with it the
    // one that gets the next Return, is then the user name.
    void fillForm(const std::string& email, const std::string& password, const std::string& name, const std::string& mobile)
    {
        fill(QuickReg::emailTag, email);
        fill(QuickReg::passwordTag, password);
        fill(QuickReg::userNameTag, name);
        if (!mobile.empty())
            fill(QuickReg::mobileTag, mobile);
    }

    // Looks through the direct subviews of the welcome screen. Null after a registration means
    // that the welcome screen has closed.
    std::shared_ptr<QuickReg> panel()
    {
        auto welcome = app().FastRegController();
        if (!welcome)
            return nullptr;
        for (const auto& child : welcome->view()->subviews())
            if (auto reg = std::dynamic_pointer_cast<QuickReg>(child))
                return reg;
        return nullptr;
    }
};

TEST_F(QuickRegistration, ANewAccountClosesTheWelcomeScreenAndGreetsTheUser)
{
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    openPanel();
    fillForm("mama@example.cn", "secret1", "小红", "13800000000");
    // Return in the mobile field would also check the number. Moving to the e-mail field first
    // makes it close the keyboard and nothing else.
    ASSERT_TRUE(host().focusTag(QuickReg::emailTag));
    ASSERT_TRUE(host().pressReturn());
    ASSERT_TRUE(host().tapTag(QuickReg::confirmButtonTag));

    EXPECT_EQ(alertMessage(), "恭喜，注册成功！");
    // The welcome screen is already gone while the alert is still open; unlike the first login,
    // nothing waits for the button.
    EXPECT_FALSE(app().FastRegController());
    EXPECT_EQ(stack(), std::vector<std::string> { "HViewViewController" });
    EXPECT_EQ(rows("SELECT uName, uEmail, uMobile, uPass FROM User"),
        (std::vector<std::vector<std::string>> { { "小红", "mama@example.cn", "13800000000", "" } }));
    EXPECT_EQ(UserPassword::stored(), "secret1");
    EXPECT_FALSE(logged("secret1"));
    // The level stays as it was until the next launch.
    EXPECT_EQ(AppStatus::singtonAppStatus()->int_BodyStatus(), 0);
    ASSERT_TRUE(host().alertPress(0));
    EXPECT_TRUE(host().window().findViewWithText("上午好！小红"));
    // The push registration is looked at a second after the alert is dismissed. The test asks only
    // that it has begun, not how it ended.
    host().advance(1);
    EXPECT_NE(host().services().push()->state(), platform::PushService::State::Unregistered);
}

TEST_F(QuickRegistration, ConflictsAndFailuresKeepThePanelAsTyped)
{
    BackendProcess backend;
    // One backend serves all the cases, so this account stays taken throughout, while the sandbox
    // is new for each case.
    ASSERT_EQ(backend.registerAccount("taken@example.cn", "secret1", "taken"), 1);
    struct Case {
        bool serverUp;
        const char* email;
        const char* name;
        const char* message;
    };
    // Each conflict changes one value: the first reuses the e-mail with a new name, the second the
    // name with a new e-mail. The third uses free values, so its failure comes from the dead
    // server.
    for (const Case& c : { Case { true, "taken@example.cn", "new", "用户登录邮箱已存在！" }, Case { true, "new@example.cn", "taken", "用户名(username)已存在！" },
             Case { false, "new@example.cn", "new", "注册失败！" } }) {
        newSandbox();
        useServers(c.serverUp ? backend.accountBase() : deadServer, backend.dataBase());
        openPanel();
        fillForm(c.email, "secret1", c.name, "");
        ASSERT_TRUE(host().pressReturn());
        ASSERT_TRUE(host().tapTag(QuickReg::confirmButtonTag));
        EXPECT_EQ(alertMessage(), c.message);
        ASSERT_TRUE(host().alertPress(0));
        ASSERT_TRUE(panel()) << c.message;
        // The typed values must survive the failure, so that the user can correct one field and
        // confirm again.
        EXPECT_EQ(panel()->fieldText(QuickReg::emailTag), c.email);
        EXPECT_EQ(panel()->fieldText(QuickReg::userNameTag), c.name);
        EXPECT_EQ(rows("SELECT count(*) FROM User")[0][0], "0");
    }
}

TEST_F(QuickRegistration, TheFormIsCheckedBeforeAnythingIsSent)
{
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    struct Case {
        const char* email;
        const char* password;
        const char* name;
        const char* message;
        // The tag differs with the reason: 3 for a missing entry, 0 for a space in the password.
        int tag;
    };
    openPanel();
    for (const Case& c : { Case { "", "secret1", "小红", "请完整填写所有项目", 3 }, Case { "mama@example.cn", "", "小红", "请完整填写所有项目", 3 },
             Case { "mama@example.cn", "secret1", "", "请完整填写所有项目", 3 },
             Case { "mama@example.cn", "sec ret", "小红", "密码中请不要输入空格!", 0 } }) {
        // The text is set on the fields directly, which overwrites the previous case and also
        // allows empty values.
        panel()->field(QuickReg::emailTag)->setText(c.email);
        panel()->field(QuickReg::passwordTag)->setText(c.password);
        panel()->field(QuickReg::userNameTag)->setText(c.name);
        ASSERT_TRUE(host().tapTag(QuickReg::confirmButtonTag));
        auto alert = host().alert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, c.message);
        EXPECT_EQ(alert->tag, c.tag);
        ASSERT_TRUE(host().alertPress(0));
    }
    // The panel keeps the password exactly as typed in the last case, its space included.
    EXPECT_EQ(panel()->uPass(), "sec ret");
    // Nothing reached the account server: the address is still free.
    EXPECT_EQ(backend.registerAccount("mama@example.cn", "secret1", "小红"), 1);
}

TEST_F(QuickRegistration, ReturnInTheMobileFieldChecksTheNumber)
{
    openPanel();
    struct Case {
        const char* mobile;
        bool accepted;
    };
    // The hyphen makes the first number fail. The empty one passes, because the mobile number is
    // optional.
    for (const Case& c : { Case { "138-0000", false }, Case { "13800000000", true }, Case { "", true } }) {
        panel()->field(QuickReg::mobileTag)->setText(c.mobile);
        ASSERT_TRUE(host().focusTag(QuickReg::mobileTag));
        EXPECT_EQ(panel()->frame().y, -44);
        ASSERT_TRUE(host().pressReturn());
        // The panel is back in place for a refused number too: Return closes the keyboard whatever
        // the check says.
        EXPECT_EQ(panel()->frame().y, 0);
        if (c.accepted) {
            EXPECT_FALSE(host().alert()) << c.mobile;
        } else {
            EXPECT_EQ(alertMessage(), "请输入正确的手机号");
            EXPECT_EQ(host().alert()->tag, 1);
            ASSERT_TRUE(host().alertPress(0));
        }
    }
    // Return elsewhere only closes the keyboard.
    panel()->field(QuickReg::emailTag)->setText("x y");
    ASSERT_TRUE(host().focusTag(QuickReg::emailTag));
    EXPECT_TRUE(host().pressReturn());
    EXPECT_FALSE(host().alert());
}

TEST_F(QuickRegistration, TheUseButtonLetsTheUserInWithoutAnAccount)
{
    openPanel();
    // No server is set up and no field is filled; this way in depends on neither.
    ASSERT_TRUE(host().tapTag(QuickReg::useButtonTag));
    EXPECT_FALSE(app().FastRegController());
    EXPECT_EQ(stack(), std::vector<std::string> { "HViewViewController" });
}

}

TEST_F(QuickRegistration, AnEmailThatIsNoEmailIsRefusedBeforeAnythingIsSent)
{
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    openPanel();
    // The first has no @ and the second a space inside. Blanks at the ends are not refused but cut
    // off, as a later test shows.
    for (const char* email : { "notanemail", "ma ma@example.cn" }) {
        panel()->field(QuickReg::emailTag)->setText(email);
        panel()->field(QuickReg::passwordTag)->setText("secret1");
        panel()->field(QuickReg::userNameTag)->setText("小红");
        ASSERT_TRUE(host().tapTag(QuickReg::confirmButtonTag));
        EXPECT_EQ(alertMessage(), "请输入正确的邮箱地址") << email;
        ASSERT_TRUE(host().alertPress(0));
    }
    EXPECT_EQ(rows("SELECT count(*) FROM User")[0][0], "0");
    // The address is new to the backend, so a name left behind by one of the refused forms is what
    // could make this registration fail.
    EXPECT_EQ(backend.registerAccount("x@example.cn", "secret1", "小红"), 1) << "the user name was never sent";
}

TEST_F(QuickRegistration, AMobileNumberThatIsNoNumberIsRefusedOnConfirmWithoutAReturnInItsField)
{
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    openPanel();
    fillForm("mama@example.cn", "secret1", "小红", "138-0013");
    // Focus leaves the mobile field before Return is pressed. The alert below therefore comes from
    // the confirm button and not from the check on Return.
    ASSERT_TRUE(host().focusTag(QuickReg::emailTag));
    ASSERT_TRUE(host().pressReturn());
    ASSERT_TRUE(host().tapTag(QuickReg::confirmButtonTag));
    EXPECT_EQ(alertMessage(), "请输入正确的手机号");
    ASSERT_TRUE(host().alertPress(0));
    EXPECT_EQ(rows("SELECT count(*) FROM User")[0][0], "0");
    EXPECT_EQ(backend.registerAccount("mama@example.cn", "secret1", "小红"), 1) << "nothing was sent";
}

TEST_F(QuickRegistration, BlanksAroundTheEmailAreNeitherSentNorStored)
{
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    openPanel();
    // Leading and trailing blanks around an otherwise valid address must not count as a wrong
    // address.
    panel()->field(QuickReg::emailTag)->setText("  mama@example.cn ");
    panel()->field(QuickReg::passwordTag)->setText("secret1");
    panel()->field(QuickReg::userNameTag)->setText("小红");
    ASSERT_TRUE(host().tapTag(QuickReg::confirmButtonTag));
    EXPECT_EQ(alertMessage(), "恭喜，注册成功！");
    EXPECT_EQ(rows("SELECT uEmail FROM User"), (std::vector<std::vector<std::string>> { { "mama@example.cn" } }));
    // Password and name differ from the first registration, so the answer 2 can only come from the
    // address. The server must therefore hold it without the blanks.
    EXPECT_EQ(backend.registerAccount("mama@example.cn", "other1", "别人"), 2) << "the server keeps the trimmed address";
}
