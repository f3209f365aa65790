/*
 * Drives the four registration pages through the harness's host, tapping, typing and picking as a
 * person would, then checks the page stack, the alert, the local User and BodyCheck rows and,
 * where a backend runs, what the servers hold. The usual path is useServers, openWizard,
 * walkToPage4 and save(), which moves the app's clock past the save delay and returns the alert
 * text. Tests about a single page skip the walk and load it through QuovisLogic. The backend
 * belongs to the test and not to the sandbox, so an account outlives newSandbox(), which is how a
 * second device is played.
 */
#include "tests/app/screens/shell/AppHarness.h"

#include "app/screens/account/LoginView.h"
#include "app/screens/account/Regisiter1.h"
#include "app/screens/account/Regisiter2.h"
#include "app/screens/account/Regisiter3.h"
#include "app/screens/account/Regisiter4.h"
#include "app/model/account/RegistrationJournal.h"
#include "app/model/core/ProfileStore.h"
#include "app/model/core/UserPassword.h"
#include "app/screens/shell/QuovisLogic.h"

#include "platform/graphics/Image.h"
#include "platform/services/ImagePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerSheet.h"
#include "platform/ui/Switch.h"

#include "tests/support/BackendProcess.h"

#include <httplib.h>

using velnor::test::AppHarness;
using velnor::test::BackendProcess;

namespace {

// The two entries of page 1 that tests choose for themselves; fillPage1 uses fixed values for the
// others. The pointers own nothing, and string literals are passed in.
struct Parent {
    const char* email;
    const char* userName;
};

// The steps shared by the tests. Many of them use ASSERT macros, which leave only the helper they
// stand in, so callers wrap them in ASSERT_NO_FATAL_FAILURE to stop the test as well.
class RegistrationWizard : public AppHarness {
protected:
    // Launches a sandbox without a profile and opens the wizard from the profile tab.
    void openWizard()
    {
        launch();
        // Past the welcome screen without an account.
        ASSERT_TRUE(host().tapPicture("logon_bt.png"));
        ASSERT_TRUE(host().tapPicture("use_bt.png"));
        openFromProfileTab();
    }

    // Kept apart from openWizard because a launch with a stored profile shows no welcome screen to
    // tap away; such tests call this right after launch().
    void openFromProfileTab()
    {
        ASSERT_TRUE(host().tap(tabCentreX(2, 4, 63), 455));
        ASSERT_EQ(stack().back(), "Regisiter1");
    }

    // Gives null when the visible page is of another class, and callers use the result unchecked,
    // so the right page has to be on top. The returned pointer keeps the page alive for as long as
    // it is held.
    template <typename Page>
    std::shared_ptr<Page> page()
    {
        return std::dynamic_pointer_cast<Page>(shell().visibleViewController());
    }

    // Checks that the button was there to tap, not that the next page opened; a refused entry
    // leaves the same page on top with an alert.
    void next() { ASSERT_TRUE(host().tapPicture("next_bt.png")); }

    // Writes straight into the field without focusing it, unlike fill, after which the page is
    // lifted for the keyboard. It serves entries whose typing is not what the test is about.
    void setText(int tag, const std::string& text)
    {
        auto page = std::dynamic_pointer_cast<RegisiterPage>(shell().visibleViewController());
        ASSERT_TRUE(page);
        auto field = page->form().field(tag);
        ASSERT_TRUE(field) << tag;
        field->setText(text);
    }

    std::string pageText(int tag)
    {
        auto page = std::dynamic_pointer_cast<RegisiterPage>(shell().visibleViewController());
        return page ? page->form().text(tag) : std::string("(no page)");
    }

    // Opens a sheet by tapping `tag`, turns it as a person would and presses Done.
    void pick(int tag, const std::string& pickCommand)
    {
        ASSERT_TRUE(host().tapTag(tag)) << tag;
        const std::string answer = host().execute(pickCommand);
        // The host answers in text, so success is read from the "ok":true in it. The sheet is
        // still open at this point, and the label takes the value with Done.
        ASSERT_NE(answer.find("\"ok\":true"), std::string::npos) << pickCommand << ": " << answer;
        ASSERT_TRUE(host().tapText("Done"));
    }

    // Fills the page so that all its checks pass: both password fields get the same text, and the
    // number and age hold digits only.
    void fillPage1(const Parent& parent, const std::string& password = "secret1")
    {
        // This choice is what ends up as "F" in uSex and in the server's HSex.
        ASSERT_TRUE(host().tapTag(Regisiter1::motherTag));
        fill(Regisiter1::userNameTag, parent.userName);
        fill(Regisiter1::nicknameTag, "小红妈");
        fill(Regisiter1::ageTag, "28");
        fill(Regisiter1::mobileTag, "13800138000");
        fill(Regisiter1::emailTag, parent.email);
        fill(Regisiter1::passwordTag, password);
        fill(Regisiter1::recodeTag, password);
        // Return in the last field puts the keyboard away, which also brings the lifted page back
        // to its place.
        ASSERT_TRUE(host().pressReturn());
    }

    void fillPage2()
    {
        fill(Regisiter2::nameTag, "豆豆");
        ASSERT_NO_FATAL_FAILURE(pick(Regisiter2::birthdayButtonTag, "pick-date 2026-06-01"));
        // Row 1 is 女 and row 0 is 男, as the sheet test below shows.
        ASSERT_NO_FATAL_FAILURE(pick(Regisiter2::sexButtonTag, "pick-row 1"));
        // A real PNG is written into the sandbox, as the photo is later expected to reach the
        // server.
        auto photo = m_home->path() / "baby.png";
        ASSERT_TRUE(platform::Image::create(300, 200)->writePNG(photo));
        ASSERT_TRUE(host().tapTag(Regisiter2::photoButtonTag));
        // The picker's settings are looked at while it is open, before a photo is picked.
        EXPECT_EQ(host().services().imagePicker()->source(), platform::ImagePicker::Source::PhotoLibrary);
        EXPECT_EQ(host().services().imagePicker()->barTint(), platform::Color::rgb255(230, 90, 134));
        ASSERT_TRUE(host().execute("pick-photo " + photo.string()).find("\"ok\":true") != std::string::npos);
    }

    void fillPage3(bool switchOn)
    {
        fill(Regisiter3::nameTag, "大明");
        ASSERT_NO_FATAL_FAILURE(pick(Regisiter3::sexButtonTag, "pick-row 0"));
        fill(Regisiter3::mobileTag, "13900139000");
        ASSERT_TRUE(host().pressReturn());
        // A tap toggles, so it is sent only when the state differs. On a fresh page the switch is
        // on: switchOn false gives one tap, switchOn true none, and a blind tap would turn it off.
        if (page<Regisiter3>()->bUesIPhone()->isOn() != switchOn) {
            ASSERT_TRUE(host().tapTag(Regisiter3::switchTag));
        }
    }

    void fillPage4()
    {
        fill(Regisiter4::hospitalTag, "协和医院");
        fill(Regisiter4::doctorTag, "王医生");
        ASSERT_TRUE(host().pressReturn());
        // The button beside a date label carries the label's tag plus dateButtonOffset; adding 1
        // to the label tag moves on to the next check-up. Both dates lie after the harness's
        // today, 2026-12-18, since earlier ones would be moved up to it.
        ASSERT_NO_FATAL_FAILURE(pick(Regisiter4::firstDateLabelTag + Regisiter4::dateButtonOffset, "pick-date 2026-12-20"));
        ASSERT_NO_FATAL_FAILURE(pick(Regisiter4::firstDateLabelTag + 1 + Regisiter4::dateButtonOffset, "pick-date 2027-01-20"));
    }

    // Leaves the last page filled in but not saved. The stack is checked after each step, so a
    // failure points at the page that refused its entries and not at a later one.
    void walkToPage4(const Parent& parent, bool switchOn)
    {
        ASSERT_NO_FATAL_FAILURE(fillPage1(parent));
        ASSERT_NO_FATAL_FAILURE(next());
        ASSERT_EQ(stack().back(), "Regisiter2");
        ASSERT_NO_FATAL_FAILURE(fillPage2());
        ASSERT_NO_FATAL_FAILURE(next());
        ASSERT_EQ(stack().back(), "Regisiter3");
        ASSERT_NO_FATAL_FAILURE(fillPage3(switchOn));
        ASSERT_NO_FATAL_FAILURE(next());
        ASSERT_EQ(stack().back(), "Regisiter4");
        ASSERT_NO_FATAL_FAILURE(fillPage4());
    }

    // Taps save and lets its delay pass; gives the result alert's message.
    std::string save()
    {
        // A function returning a string cannot use ASSERT macros, so a missing button is reported
        // through the text the caller compares.
        if (!host().tapPicture("Preservation_bt.png"))
            return "(no save button)";
        // The tap alone saves nothing yet; the save runs once this delay has passed, and the alert
        // is read after that.
        host().advance(Regisiter4::saveDelay);
        return alertMessage();
    }

    int countInLog(const std::string& words) const
    {
        const std::string text = logText();
        int n = 0;
        // The search goes on one character after each hit, so overlapping hits would count too.
        // The log lines looked for here cannot overlap themselves.
        for (auto at = text.find(words); at != std::string::npos; at = text.find(words, at + 1))
            ++n;
        return n;
    }
};

// What the servers hold for an account: the login answer and the reminder profile.
struct ServerView {
    // Both texts stay empty when a request gets no answer, so holds() then finds nothing and the
    // expectation fails with the empty text printed.
    std::string login;
    std::string reminders;
};

// Asks the servers directly, past the app, so the answer shows what was really stored there. The
// email and password go into the URL without escaping, so tests must use characters that need
// none.
ServerView serverView(const BackendProcess& backend, const std::string& email, const std::string& password)
{
    httplib::Client client("127.0.0.1", backend.port());
    ServerView view;
    if (auto r = client.Get("/mobile/userinfo.action?email=" + email + "&password=" + password))
        view.login = r->body;
    // The reminder server is asked by email alone, sent as the form field UserID; the account
    // server wants the password as well.
    httplib::MultipartFormDataItems items { { "UserID", email, "", "" } };
    if (auto r = client.Post("/data/DownloadAlertUserProfile.php", items))
        view.reminders = r->body;
    return view;
}

// A plain substring search. Giving the element with both its tags demands the exact value, while
// leaving it open, as in "<babypic>http", accepts any address that begins so.
bool holds(const std::string& xml, const std::string& element)
{
    return xml.find(element) != std::string::npos;
}

}

TEST_F(RegistrationWizard, ALevelZeroUserGoesThroughTheFourPagesAndEndsAtLevelFourOnTheHomeScreen)
{
    BackendProcess backend;
    // The addresses are set before the app launches; the retry test below shows that they can also
    // change while it runs.
    useServers(backend.accountBase(), backend.dataBase());
    ASSERT_NO_FATAL_FAILURE(openWizard());
    ASSERT_NO_FATAL_FAILURE(walkToPage4({ "mama@example.cn", "小红" }, false));
    EXPECT_EQ(save(), "保存成功！");
    ASSERT_TRUE(host().alertPress(0));
    // The way home runs on a delay of its own after the save, so the clock has to move before the
    // stack is checked.
    host().advance(Regisiter4::returnDelay);
    EXPECT_EQ(stack(), std::vector<std::string> { "HViewViewController" });
    EXPECT_EQ(QuovisLogic::currentTabSet(), QuovisLogic::MainTabs);
    EXPECT_EQ(host().top().tabSelected, 0);
    EXPECT_EQ(AppStatus::singtonAppStatus()->int_BodyStatus(), 4);
    // The walk turned the partner's switch off, and off is stored as "Y"; see the test of the
    // stored choice further down.
    EXPECT_EQ(rows("SELECT uName, uSex, bNickname, bBirthday, bSex, pNickname, pSex, pIsiphoneuser FROM User"),
        (std::vector<std::vector<std::string>> { { "小红", "F", "豆豆", "2026-06-01", "女", "大明", "男", "Y" } }));
    EXPECT_EQ(rows("SELECT Hospital, Doctor, InitialCheckup, RCheckup_1st FROM BodyCheck"),
        (std::vector<std::vector<std::string>> { { "协和医院", "王医生", "2026-12-20", "2027-01-20" } }));
    // Push registration follows the first registration.
    host().advance(1);
    EXPECT_NE(host().services().push()->state(), platform::PushService::State::Unregistered);

    const ServerView server = serverView(backend, "mama@example.cn", "secret1");
    EXPECT_TRUE(holds(server.login, "<nickname>豆豆</nickname>")) << server.login;
    EXPECT_TRUE(holds(server.login, "<babypic>http")) << "the baby's photo reached the server: " << server.login;
    // The reminder profile mixes entries from all pages: HName is the nickname of page 1,
    // ExpectBDay the birthday of page 2, the P entries come from page 3 and Hospital from page 4.
    for (const char* entry : { "<Hospital>协和医院</Hospital>", "<HSex>F</HSex>", "<HName>小红妈</HName>", "<HNumber>13800138000</HNumber>",
             "<PSex>男</PSex>", "<PName>大明</PName>", "<PNumber>13900139000</PNumber>", "<ExpectBDay>2026-06-01</ExpectBDay>" })
        EXPECT_TRUE(holds(server.reminders, entry)) << entry << "\n" << server.reminders;
}

TEST_F(RegistrationWizard, ASecondSandboxWithTheSameEmailStaysOnTheLastPageWithEverythingEntered)
{
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    ASSERT_NO_FATAL_FAILURE(openWizard());
    ASSERT_NO_FATAL_FAILURE(walkToPage4({ "mama@example.cn", "小红" }, true));
    ASSERT_EQ(save(), "保存成功！");

    // The device starts empty while the backend keeps the account, so the refusal can come only
    // from the server and not from a local row.
    newSandbox();
    ASSERT_NO_FATAL_FAILURE(openWizard());
    ASSERT_NO_FATAL_FAILURE(walkToPage4({ "mama@example.cn", "小兰" }, true));
    EXPECT_EQ(save(), "用户登录邮箱已存在");
    ASSERT_TRUE(host().alertPress(0));
    // One second past the return delay, so that a return wrongly scheduled after a refusal would
    // have happened by now.
    host().advance(Regisiter4::returnDelay + 1);
    EXPECT_EQ(stack().back(), "Regisiter4");
    EXPECT_EQ(pageText(Regisiter4::hospitalTag), "协和医院");
    EXPECT_EQ(pageText(Regisiter4::firstDateLabelTag), "2026-12-20");
    // A refused save must leave no trace on the device. BodyCheck has a row even without an
    // account, with an empty Hospital, which is why the next check reads its first row and not a
    // count.
    EXPECT_EQ(rows("SELECT count(*) FROM User")[0][0], "0");
    EXPECT_EQ(rows("SELECT Hospital FROM BodyCheck")[0][0], "");

}

TEST_F(RegistrationWizard, AFailedSaveKeepsEverythingEnteredSoThatARetryWorks)
{
    BackendProcess backend;
    useServers(deadServer, deadServer);
    ASSERT_NO_FATAL_FAILURE(openWizard());
    ASSERT_NO_FATAL_FAILURE(walkToPage4({ "mama@example.cn", "小红" }, true));
    EXPECT_EQ(save(), "保存失败！");
    ASSERT_TRUE(host().alertPress(0));
    host().advance(Regisiter4::returnDelay + 1);
    ASSERT_EQ(stack().back(), "Regisiter4");
    // The flag has to drop after a failure, or the second save below would be ignored as one
    // already under way.
    EXPECT_FALSE(page<Regisiter4>()->isSaving());

    // The entries are not filled in again: the same page is saved a second time, now against a
    // live backend.
    useServers(backend.accountBase(), backend.dataBase());
    EXPECT_EQ(save(), "保存成功！");
    ASSERT_TRUE(host().alertPress(0));
    host().advance(Regisiter4::returnDelay);
    EXPECT_EQ(stack(), std::vector<std::string> { "HViewViewController" });
    EXPECT_EQ(rows("SELECT Hospital, InitialCheckup FROM BodyCheck"), (std::vector<std::vector<std::string>> { { "协和医院", "2026-12-20" } }));
    EXPECT_TRUE(holds(serverView(backend, "mama@example.cn", "secret1").reminders, "<PName>大明</PName>"));
}

TEST_F(RegistrationWizard, TheSaveRunsOnceAndBackDoesNothingWhileItIsUnderWay)
{
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    ASSERT_NO_FATAL_FAILURE(openWizard());
    ASSERT_NO_FATAL_FAILURE(walkToPage4({ "mama@example.cn", "小红" }, true));
    ASSERT_TRUE(host().tapPicture("Preservation_bt.png"));
    // The results of this tap and the next are ignored on purpose. What counts is that the page
    // stays on top and that the log shows a single save.
    host().tapPicture("Preservation_bt.png");
    host().tapPicture("return_bt.png");
    EXPECT_EQ(stack().back(), "Regisiter4");
    EXPECT_TRUE(page<Regisiter4>()->isSaving());
    host().advance(Regisiter4::saveDelay);
    EXPECT_EQ(alertMessage(), "保存成功！");
    // Long enough for a second save to show up in the log, if there were one. The alert is never
    // pressed here, yet the stack ends on the home screen, so the return does not wait for it.
    host().advance(5);
    EXPECT_EQ(countInLog("registall answered code"), 1);
    // Both paths are counted because a repeated save would find the user stored by the first one
    // and could show up as an update instead of a second registration.
    EXPECT_EQ(countInLog("updateRegist answered code"), 0);
    EXPECT_EQ(stack(), std::vector<std::string> { "HViewViewController" });
}

TEST_F(RegistrationWizard, APoppedLastPageNeverSaves)
{
    ASSERT_NO_FATAL_FAILURE(openWizard());
    QuovisLogic::LoadRegisiter4Controller(nullptr);
    // A weak pointer, so that the test itself does not keep the page alive; the shared one from
    // page() is gone at the end of the statement, and so is the one from lock() below.
    std::weak_ptr<Regisiter4> last = page<Regisiter4>();
    last.lock()->isDone();
    shell().popToRootViewController(false);
    // Both delays pass after the pop, so a timer still tied to the page would have fired.
    host().advance(Regisiter4::saveDelay + Regisiter4::returnDelay);
    EXPECT_TRUE(last.expired()) << "a pending save does not keep the page alive";
    EXPECT_EQ(countInLog("registall answered code"), 0);
}

TEST_F(RegistrationWizard, EditingTheProfileLaterTakesTheUpdatePathAndKeepsThePartnerSwitch)
{
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    ASSERT_NO_FATAL_FAILURE(openWizard());
    ASSERT_NO_FATAL_FAILURE(walkToPage4({ "mama@example.cn", "小红" }, false));
    ASSERT_EQ(save(), "保存成功！");
    ASSERT_TRUE(host().alertPress(0));
    host().advance(Regisiter4::returnDelay);

    ASSERT_NO_FATAL_FAILURE(openFromProfileTab());
    // The password fields are locked here as well, because the first save left a stored password.
    for (int tag : { Regisiter1::userNameTag, Regisiter1::emailTag, Regisiter1::passwordTag, Regisiter1::recodeTag })
        EXPECT_FALSE(page<Regisiter1>()->form().field(tag)->isEditable()) << tag;
    EXPECT_TRUE(page<Regisiter1>()->form().field(Regisiter1::nicknameTag)->isEditable());
    EXPECT_EQ(page<Regisiter1>()->usex(), "F");
    setText(Regisiter1::nicknameTag, "豆豆妈");
    // Nothing is typed on the following pages. They must pass their checks with the stored values
    // alone, or the walk would stop at an alert.
    next();
    EXPECT_EQ(pageText(Regisiter2::birthdayLabelTag), "2026-06-01");
    next();
    EXPECT_FALSE(page<Regisiter3>()->bUesIPhone()->isOn()) << "the stored choice, not the default";
    next();
    EXPECT_EQ(pageText(Regisiter4::hospitalTag), "协和医院");
    EXPECT_EQ(save(), "保存成功！");
    // Code 1 is the success answer; the stored profile makes this save an update and not a new
    // registration.
    EXPECT_EQ(countInLog("updateRegist answered code 1"), 1);
    EXPECT_EQ(rows("SELECT uNickName, pIsiphoneuser, bBirthday FROM User"),
        (std::vector<std::vector<std::string>> { { "豆豆妈", "Y", "2026-06-01" } }));
    EXPECT_TRUE(holds(serverView(backend, "mama@example.cn", "secret1").reminders, "<HName>豆豆妈</HName>"));
}

TEST_F(RegistrationWizard, EachPageChecksItsEntriesInOrderBeforeOpeningTheNext)
{
    ASSERT_NO_FATAL_FAILURE(openWizard());
    using R1 = Regisiter1;
    // Each case starts from a complete page and spoils a few entries. Two wrong ones at once show
    // the order: "138a" with "2x" gives the phone message, so the number is checked before the
    // age, and on page 3 the number comes before the empty name. A case without entries must open
    // the next page.
    struct Case {
        int page;
        std::vector<std::pair<int, std::string>> entries;
        const char* message; // empty: the next page opens
    } cases[] = {
        { 1, { { R1::mobileTag, "138a" }, { R1::ageTag, "2x" } }, "请输入正确的手机号" },
        { 1, { { R1::mobileTag, "138" }, { R1::ageTag, "2x" } }, "请输入正确的年龄" },
        { 1, { { R1::mobileTag, "" } }, "请完整填写所有项目" },
        { 1, { { R1::userNameTag, "" } }, "请完整填写所有项目" },
        { 1, { { R1::recodeTag, "" } }, "请完整填写所有项目" },
        { 1, { { R1::recodeTag, "secret2" } }, "两次输入的密码不一致，请确认。" },
        { 1, {}, "" },
        { 2, { { Regisiter2::nameTag, "" } }, "请完整填写所有项目" },
        { 2, { { Regisiter2::birthdayLabelTag, "" } }, "请完整填写所有项目" },
        { 2, { { Regisiter2::sexLabelTag, "" } }, "请完整填写所有项目" },
        { 2, {}, "" },
        { 3, { { Regisiter3::mobileTag, "139-0" }, { Regisiter3::nameTag, "" } }, "请输入正确的手机号" },
        { 3, { { Regisiter3::nameTag, "" } }, "请完整填写所有项目" },
        { 3, { { Regisiter3::sexLabelTag, "" } }, "请完整填写所有项目" },
        { 3, { { Regisiter3::mobileTag, "" } }, "请完整填写所有项目" },
        { 3, {}, "" },
    };
    // Values that pass all checks of their page, written first so that an alert can come only from
    // the entries of the case.
    const std::map<int, std::vector<std::pair<int, std::string>>> complete {
        { 1, { { R1::userNameTag, "小红" }, { R1::nicknameTag, "小红妈" }, { R1::ageTag, "28" }, { R1::mobileTag, "138" },
                 { R1::emailTag, "m@example.cn" }, { R1::passwordTag, "secret1" }, { R1::recodeTag, "secret1" } } },
        { 2, { { Regisiter2::nameTag, "豆豆" }, { Regisiter2::birthdayLabelTag, "2026-06-01" }, { Regisiter2::sexLabelTag, "女" } } },
        { 3, { { Regisiter3::nameTag, "大明" }, { Regisiter3::sexLabelTag, "男" }, { Regisiter3::mobileTag, "139" } } },
    };
    // The empty first name lets the page number serve as index: after page 3 passes, pages[4] is
    // "Regisiter4".
    const char* pages[] = { "", "Regisiter1", "Regisiter2", "Regisiter3", "Regisiter4" };
    for (const Case& c : cases) {
        // Each case gets a newly loaded page, so neither entries nor pages from the case before
        // remain.
        shell().popToRootViewController(false);
        if (c.page == 1)
            QuovisLogic::LoadUserInfoController();
        else if (c.page == 2)
            QuovisLogic::LoadRegisiter2Controller({});
        else
            QuovisLogic::LoadRegisiter3Controller(nullptr);
        auto current = std::dynamic_pointer_cast<RegisiterPage>(shell().visibleViewController());
        ASSERT_TRUE(current);
        // Birthday and sex are labels filled from sheets, not text fields, so field() finds
        // nothing for them and the text goes into the label itself. The else belongs to the if
        // inside the loop.
        for (const auto& [tag, text] : complete.at(c.page))
            if (auto field = current->form().field(tag))
                field->setText(text);
            else
                std::dynamic_pointer_cast<ui::Label>(current->content()->viewWithTag(tag))->setText(text);
        // Written second, so the spoiled entries replace the complete ones.
        for (const auto& [tag, text] : c.entries)
            if (auto field = current->form().field(tag))
                field->setText(text);
            else
                std::dynamic_pointer_cast<ui::Label>(current->content()->viewWithTag(tag))->setText(text);
        current->isDone();
        // An empty message begins with the terminating zero, which reads as false and selects the
        // branch that expects the next page.
        if (*c.message) {
            EXPECT_EQ(alertMessage(), c.message) << "page " << c.page;
            EXPECT_EQ(host().alert()->buttons, std::vector<std::string> { "好" });
            ASSERT_TRUE(host().alertPress(0));
            EXPECT_EQ(stack().back(), pages[c.page]);
        } else {
            EXPECT_FALSE(host().alert()) << alertMessage();
            EXPECT_EQ(stack().back(), pages[c.page + 1]);
        }
    }
}

TEST_F(RegistrationWizard, ReturnRunsThePageNumberChecksAndKeepsTheKeyboardOnAFailure)
{
    ASSERT_NO_FATAL_FAILURE(openWizard());
    auto first = page<Regisiter1>();
    // Taken before a field has the focus, since focusing lifts the page.
    const double rest = first->content()->frame().y;
    fill(Regisiter1::ageTag, "2x");
    EXPECT_EQ(first->content()->frame().y, rest - Regisiter1::lift);
    ASSERT_TRUE(host().pressReturn());
    EXPECT_EQ(alertMessage(), "请输入正确的年龄");
    ASSERT_TRUE(host().alertPress(0));
    // The focus stays after the failed check, so the corrected text can be confirmed with a second
    // return without tapping the field again.
    EXPECT_TRUE(host().focusedText());
    setText(Regisiter1::ageTag, "28");
    EXPECT_TRUE(host().pressReturn());
    EXPECT_EQ(first->content()->frame().y, rest);
}

TEST_F(RegistrationWizard, TheBirthdayMayLieInThePastWhileCheckUpsStartToday)
{
    ASSERT_NO_FATAL_FAILURE(openWizard());
    QuovisLogic::LoadRegisiter2Controller({});
    ASSERT_TRUE(host().tapTag(Regisiter2::birthdayButtonTag));
    // Without a lower limit the sheet accepts the birthday of a child already born; the check-up
    // sheets below start today.
    EXPECT_FALSE(page<Regisiter2>()->openSheet()->datePicker()->minimumDate());
    // 31 December 2012 lies in the first week of 2013: the day keeps its calendar year.
    ASSERT_NE(host().execute("pick-date 2012-12-31").find("\"ok\":true"), std::string::npos);
    ASSERT_TRUE(host().tapText("Done"));
    EXPECT_EQ(pageText(Regisiter2::birthdayLabelTag), "2012-12-31");
    // The sheet is opened again and turned to another day, so that Cancel has a change to throw
    // away.
    ASSERT_TRUE(host().tapTag(Regisiter2::birthdayButtonTag));
    ASSERT_NE(host().execute("pick-date 2011-01-01").find("\"ok\":true"), std::string::npos);
    ASSERT_TRUE(host().tapText("Cancel"));
    EXPECT_EQ(pageText(Regisiter2::birthdayLabelTag), "2012-12-31") << "Cancel changes nothing";

    QuovisLogic::LoadRegisiter4Controller(nullptr);
    ASSERT_TRUE(host().tapTag(Regisiter4::firstDateLabelTag + 2 + Regisiter4::dateButtonOffset));
    // The index is the tag of the tapped button: the first date has 101, so the third has 101 + 2
    // = 103.
    EXPECT_EQ(page<Regisiter4>()->index(), 103);
    ASSERT_NE(host().execute("pick-date 2026-01-01").find("\"ok\":true"), std::string::npos);
    ASSERT_TRUE(host().tapText("Done"));
    // The pick of 2026-01-01 is accepted by the command, but the sheet moves it up to the
    // harness's today.
    EXPECT_EQ(pageText(Regisiter4::firstDateLabelTag + 2), "2026-12-18") << "no day before today";
}

TEST_F(RegistrationWizard, TheSexSheetOpensOnTheLabelsValue)
{
    ASSERT_NO_FATAL_FAILURE(openWizard());
    QuovisLogic::LoadRegisiter2Controller({});
    struct Case {
        const char* label;
        // An empty label opens on row 1, the same as 女.
        int row;
    } cases[] = { { "男", 0 }, { "女", 1 }, { "", 1 } };
    for (const Case& c : cases) {
        // The label is set directly, so the row the sheet opens on can come only from its text and
        // not from an earlier pick.
        std::dynamic_pointer_cast<ui::Label>(page<Regisiter2>()->content()->viewWithTag(Regisiter2::sexLabelTag))->setText(c.label);
        ASSERT_TRUE(host().tapTag(Regisiter2::sexButtonTag));
        EXPECT_EQ(page<Regisiter2>()->openSheet()->selectedRow(), c.row) << c.label;
        ASSERT_TRUE(host().tapText("Cancel"));
        // Cancel must leave even an empty label empty, although the sheet already shows a row.
        EXPECT_EQ(pageText(Regisiter2::sexLabelTag), c.label);
    }
}

TEST_F(RegistrationWizard, AStoredUsersAccountFieldsAreLockedAndThePasswordsOnlyWhenOneIsStored)
{
    struct Case {
        const char* password;
        bool passwordsLocked;
    } cases[] = { { "", false }, { "secret1", true } };
    for (const Case& c : cases) {
        newSandbox();
        storeProfile(1);
        // Stored before the launch, so that the page finds it when it opens. The empty password
        // stands for a profile that has none.
        ASSERT_TRUE(UserPassword::store(c.password));
        launch();
        openFromProfileTab();
        auto first = page<Regisiter1>();
        EXPECT_FALSE(first->form().field(Regisiter1::userNameTag)->isEditable());
        EXPECT_FALSE(first->form().field(Regisiter1::emailTag)->isEditable());
        EXPECT_TRUE(first->form().field(Regisiter1::nicknameTag)->isEditable());
        for (int tag : { Regisiter1::passwordTag, Regisiter1::recodeTag }) {
            // The user name and email are locked in both cases, the two password fields only when
            // there is a password to show in them.
            EXPECT_EQ(first->form().field(tag)->isEditable(), !c.passwordsLocked) << c.password;
            EXPECT_EQ(first->form().text(tag), c.password);
        }
    }
}

TEST_F(RegistrationWizard, ThePartnerSwitchStartsFromTheStoredChoice)
{
    // The stored letter is the opposite of the switch: "N" means on and "Y" means off. Without a
    // profile, marked by nullptr, the switch starts on.
    struct Case {
        const char* stored;
        bool on;
    } cases[] = { { nullptr, true }, { "N", true }, { "Y", false } };
    for (const Case& c : cases) {
        newSandbox();
        if (c.stored) {
            storeProfile(4);
            sql(std::string("UPDATE User SET pIsiphoneuser = '") + c.stored + "'");
        }
        launch();
        // Only a launch without a profile shows the welcome screen, so it is tapped away in that
        // case alone.
        if (!c.stored) {
            ASSERT_TRUE(host().tapPicture("logon_bt.png"));
            ASSERT_TRUE(host().tapPicture("use_bt.png"));
        }
        QuovisLogic::LoadRegisiter3Controller(nullptr);
        EXPECT_EQ(page<Regisiter3>()->bUesIPhone()->isOn(), c.on) << (c.stored ? c.stored : "no user");
        // Checks the way back as well: the text written for a switch position has to be the one
        // that restores it.
        EXPECT_EQ(Regisiter3::isiphoneuserText(c.on), c.on ? "N" : "Y");
    }
}

TEST_F(RegistrationWizard, AfterATakenEmailGoingBackToTheFirstPageKeepsEveryPagesEntries)
{
    BackendProcess backend;
    // The email is taken on the server before the wizard starts, under another user name. The
    // answer 1 means the account was created.
    ASSERT_EQ(backend.registerAccount("mama@example.cn", "secret1", "别人"), 1);
    useServers(backend.accountBase(), backend.dataBase());
    ASSERT_NO_FATAL_FAILURE(openWizard());
    ASSERT_NO_FATAL_FAILURE(walkToPage4({ "mama@example.cn", "小红" }, false));
    // The first date is InitialCheckup, so an offset of n leads to the nth check-up after it: 7 is
    // RCheckup_7th, looked up on the server at the end. A late row shows that the whole list is
    // kept, not just its start.
    ASSERT_NO_FATAL_FAILURE(pick(Regisiter4::firstDateLabelTag + 7 + Regisiter4::dateButtonOffset, "pick-date 2027-06-01"));
    ASSERT_EQ(save(), "用户登录邮箱已存在");
    ASSERT_TRUE(host().alertPress(0));
    // Three taps lead from page 4 to page 1; each page is checked, so that a tap closing more than
    // one would be noticed.
    for (const char* back : { "Regisiter3", "Regisiter2", "Regisiter1" }) {
        ASSERT_TRUE(host().tapPicture("return_bt.png"));
        ASSERT_EQ(stack().back(), back);
    }
    EXPECT_EQ(pageText(Regisiter1::nicknameTag), "小红妈");
    EXPECT_EQ(page<Regisiter1>()->usex(), "F");
    // The one entry that changes. From here on the pages must show what was entered before, since
    // nothing is stored on the device yet to fill them from.
    setText(Regisiter1::emailTag, "mama2@example.cn");

    next();
    EXPECT_EQ(pageText(Regisiter2::nameTag), "豆豆");
    EXPECT_EQ(pageText(Regisiter2::birthdayLabelTag), "2026-06-01");
    EXPECT_EQ(pageText(Regisiter2::sexLabelTag), "女");
    EXPECT_TRUE(page<Regisiter2>()->babyImage()) << "the chosen photo";
    next();
    EXPECT_EQ(pageText(Regisiter3::nameTag), "大明");
    EXPECT_EQ(pageText(Regisiter3::sexLabelTag), "男");
    EXPECT_EQ(pageText(Regisiter3::mobileTag), "13900139000");
    EXPECT_FALSE(page<Regisiter3>()->bUesIPhone()->isOn());
    next();
    EXPECT_EQ(pageText(Regisiter4::hospitalTag), "协和医院");
    EXPECT_EQ(pageText(Regisiter4::doctorTag), "王医生");
    EXPECT_EQ(pageText(Regisiter4::firstDateLabelTag), "2026-12-20");
    EXPECT_EQ(pageText(Regisiter4::firstDateLabelTag + 1), "2027-01-20");
    EXPECT_EQ(pageText(Regisiter4::firstDateLabelTag + 7), "2027-06-01");

    EXPECT_EQ(save(), "保存成功！");
    // The second email is the one stored, next to entries typed before the refusal.
    EXPECT_EQ(rows("SELECT uEmail, bNickname, pNickname, pIsiphoneuser FROM User"),
        (std::vector<std::vector<std::string>> { { "mama2@example.cn", "豆豆", "大明", "Y" } }));
    const ServerView server = serverView(backend, "mama2@example.cn", "secret1");
    EXPECT_TRUE(holds(server.login, "<babypic>http")) << server.login;
    EXPECT_TRUE(holds(server.reminders, "<RCheckup_7th>2027-06-01</RCheckup_7th>")) << server.reminders;
}

TEST_F(RegistrationWizard, ARegistrationAnEarlierRunLeftUnfinishedIsCompletedAtLaunchWithAnAlertSayingSo)
{
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    sql("");
    RegistrationDraft draft;
    // The order is sex, user name, nickname, age, mobile, email, password and its repetition, the
    // same values fillPage1 enters.
    draft.parent = { "F", "小红", "小红妈", "28", "13800138000", "mama@example.cn", "secret1", "secret1" };
    draft.baby = { "豆豆", "2026-06-01", "女", nullptr };
    // The last value is the switch, on here, which the User row shows as "N" at the end.
    draft.partner = { "大明", "男", "13900139000", true };
    draft.checkup.hospital = "协和医院";
    // Written before launch(), because the launch is where an unfinished registration is looked
    // for. It plays the part of a save that was cut off.
    ASSERT_TRUE(RegistrationJournal::begin(draft, nullptr));
    launch();
    // The alert is there before the app settles, so it announces the completion rather than
    // reporting its result.
    ASSERT_TRUE(host().alert());
    EXPECT_EQ(host().alert()->title, "提示");
    EXPECT_EQ(alertMessage(), "上次的注册没有完成，正在为您完成注册：账号、宝宝资料和复检资料。");
    ASSERT_TRUE(host().alertPress(0));
    // Gives the completion time to run against the backend; the checks below read its outcome.
    ASSERT_TRUE(host().settle(20));
    EXPECT_FALSE(app().FastRegController()) << "the welcome screen goes with the completed account";
    EXPECT_EQ(AppStatus::singtonAppStatus()->int_BodyStatus(), 4);
    EXPECT_TRUE(host().window().findViewWithText("上午好！小红"));
    EXPECT_EQ(rows("SELECT uEmail, bNickname, pIsiphoneuser FROM User"),
        (std::vector<std::vector<std::string>> { { "mama@example.cn", "豆豆", "N" } }));
    EXPECT_TRUE(holds(serverView(backend, "mama@example.cn", "secret1").reminders, "<Hospital>协和医院</Hospital>"));
    // Success stays silent: after the first alert was closed, no other may follow.
    EXPECT_FALSE(host().alert());
}

TEST_F(RegistrationWizard, ThePasswordEmailAndAgeRulesOfTheLoginHoldOnTheFirstPage)
{
    ASSERT_NO_FATAL_FAILURE(openWizard());
    struct Case {
        int tag;
        const char* text;
        const char* message;
    } cases[] = {
        { Regisiter1::passwordTag, "sec ret", "密码中请不要输入空格!" },
        { Regisiter1::emailTag, "notanemail", "请输入正确的邮箱地址" },
        { Regisiter1::emailTag, "ma ma@example.cn", "请输入正确的邮箱地址" },
        { Regisiter1::ageTag, "0", "请输入正确的年龄" },
        { Regisiter1::ageTag, "999", "请输入正确的年龄" },
    };
    // Each case loads a new page, fills in valid values and then spoils one of them, so the
    // message can come only from that rule. The ages "0" and "999" are plain digits and are
    // refused for their size.
    for (const Case& c : cases) {
        shell().popToRootViewController(false);
        QuovisLogic::LoadUserInfoController();
        for (const auto& [tag, text] : std::vector<std::pair<int, std::string>> { { Regisiter1::userNameTag, "小红" },
                 { Regisiter1::nicknameTag, "小红妈" }, { Regisiter1::ageTag, "28" }, { Regisiter1::mobileTag, "138" },
                 { Regisiter1::emailTag, "m@example.cn" }, { Regisiter1::passwordTag, "secret1" }, { Regisiter1::recodeTag, "secret1" } })
            setText(tag, text);
        setText(c.tag, c.text);
        // The repetition gets the same text, otherwise the message about differing passwords could
        // appear in place of the one about spaces.
        if (c.tag == Regisiter1::passwordTag)
            setText(Regisiter1::recodeTag, c.text);
        page<Regisiter1>()->isDone();
        EXPECT_EQ(alertMessage(), c.message) << c.text;
        ASSERT_TRUE(host().alertPress(0));
        EXPECT_EQ(stack().back(), "Regisiter1");
    }
}

TEST_F(RegistrationWizard, AReturnChecksOnlyTheFieldItIsPressedIn)
{
    storeProfile(1);
    // The stored number holds a dash and would fail its check. A return in the age field must not
    // complain about it, while one in the mobile field must.
    sql("UPDATE User SET uMobile = '138-0013', uAge = '28'");
    launch();
    openFromProfileTab();
    fill(Regisiter1::ageTag, "29");
    ASSERT_TRUE(host().pressReturn());
    EXPECT_FALSE(host().alert()) << alertMessage();
    fill(Regisiter1::mobileTag, "4");
    ASSERT_TRUE(host().pressReturn());
    EXPECT_EQ(alertMessage(), "请输入正确的手机号");
}

TEST_F(RegistrationWizard, ALoginOnASecondDeviceKeepsThePartnersSmsChoice)
{
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    ASSERT_NO_FATAL_FAILURE(openWizard());
    ASSERT_NO_FATAL_FAILURE(walkToPage4({ "mama@example.cn", "小红" }, false));
    ASSERT_EQ(save(), "保存成功！");

    // The second device gets the choice from the servers, as its own database never saw the
    // wizard.
    ASSERT_NO_FATAL_FAILURE(logInOnASecondDevice());
    ASSERT_TRUE(host().settle(20));
    EXPECT_EQ(rows("SELECT pIsiphoneuser FROM User"), (std::vector<std::vector<std::string>> { { "Y" } }));
    ASSERT_NO_FATAL_FAILURE(openFromProfileTab());
    // Pages 1 and 2 are passed unchanged, so the values from the login must satisfy their checks.
    next();
    next();
    EXPECT_FALSE(page<Regisiter3>()->bUesIPhone()->isOn());
    next();
    EXPECT_EQ(save(), "保存成功！");
    // The switch was not touched on this device, so saving from it must send the same "Y" back and
    // not the default.
    EXPECT_TRUE(holds(serverView(backend, "mama@example.cn", "secret1").login, "<isiphoneuser>Y</isiphoneuser>"));
}
