/*
 * Runs the quick registration panel, from the form checks through the server call to the closing
 * of the welcome screen. The confirm button goes through QuickRegcheckForm() and then FastLogin(),
 * whose code decides the rest: 1 announces the change, closes the screen and calls BeginReg(),
 * while any other code leaves the panel open with its fields under the alert.
 */
#include "app/screens/account/QuickReg.h"

#include "app/screens/account/FormAlert.h"
#include "app/model/core/Database.h"
#include "app/model/server/Quovis.h"

#include "platform/base/NotificationCenter.h"
#include "platform/ui/TextField.h"

std::shared_ptr<QuickReg> QuickReg::create(std::weak_ptr<WelcomeOwner> owner)
{
    auto panel = std::shared_ptr<QuickReg>(new QuickReg(std::move(owner)));
    std::vector<ui::Rect> frames;
    // Each y is the top of a row, and the field sits 3 points lower: 105 gives 108, and 255 gives
    // 258. The four frames follow the order of the tags, 999 to 1002.
    for (double y : { 105.0, 155.0, 205.0, 255.0 })
        frames.push_back({ 104, y + 3, 182, 30 });
    panel->build("Registration.png", frames, emailTag, 330);
    panel->field(emailTag)->setKeyboardType(ui::KeyboardType::EmailAddress);
    panel->field(passwordTag)->setSecureTextEntry(true);
    panel->field(mobileTag)->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
    return panel;
}

QuickReg::QuickReg(std::weak_ptr<WelcomeOwner> owner)
    : WelcomePanel(std::move(owner))
{
}

std::string QuickReg::registrationMessage(int code)
{
    switch (code) {
    case 0:
        return "注册失败！";
    case 1:
        return "恭喜，注册成功！";
    case 2:
        return "用户登录邮箱已存在！";
    case 3:
        return "用户名(username)已存在！";
    // The cause is read at the time of this call, so the text must be built right after the failed
    // registration, as FastLogin() does.
    case Quovis::LocalStoreFailed:
        return "注册未完成：" + Database::describe(Quovis::lastLocalProblem()) + "，资料未能保存到本机。";
    default:
        return {};
    }
}

void QuickReg::buttonPressed(int tag)
{
    // Keeps the panel alive through closeWelcome(), after which this method still has work to do.
    auto self = shared_from_this();
    if (tag == useButtonTag) {
        closeWelcome();
        return;
    }
    if (tag != confirmButtonTag || !QuickRegcheckForm())
        return;
    // FastLogin() has already shown the alert for every code, so a failure needs nothing more
    // here.
    if (FastLogin() != 1)
        return;
    platform::NotificationCenter::defaultCenter().post("ChangStr");
    closeWelcome();
    Quovis::BeginReg();
}

bool QuickReg::QuickRegcheckForm()
{
    using Rule = AccountForm::Rule;
    using Code = FormAlert::Code;
    // The mobile number is left out, as it is optional: the digits rule further down also lets an
    // empty text pass.
    if (auto failed = form().firstFailure({ { emailTag, Rule::Required, Code::Incomplete }, { passwordTag, Rule::Required, Code::Incomplete },
            { userNameTag, Rule::Required, Code::Incomplete } })) {
        FormAlert::show(*failed, alertDelegate());
        return false;
    }
    form().dropKeyboards();
    // Recorded once the required fields are filled but before the format checks, so uPass() can
    // hold a password that is then refused for its spaces.
    m_uPass = fieldText(passwordTag);
    // The formats are checked only when nothing required is missing. A mobile number "138-00"
    // fails on its hyphen, while "13800" passes, since its length is not looked at.
    if (auto failed = form().firstFailure({ { emailTag, Rule::Email, Code::EmailForm }, { mobileTag, Rule::Digits, Code::MobileNumber },
            { passwordTag, Rule::NoSpaces, Code::PasswordSpaces } })) {
        FormAlert::show(*failed, alertDelegate());
        return false;
    }
    return true;
}

int QuickReg::FastLogin()
{
    // Only the e-mail is passed through a trimming step; the other three values go out exactly as
    // typed.
    const Quovis::RegistrationMap map {
        { "email", AccountRules::trimmedEmail(fieldText(emailTag)) },
        { "password", fieldText(passwordTag) },
        { "username", fieldText(userNameTag) },
        { "mobile", fieldText(mobileTag) },
    };
    const int code = Quovis::regist(map);
    // Shown before the code is returned, so on success the alert is up before the panel closes.
    // Its tag is 0 for every result.
    FormAlert::showMessage(registrationMessage(code), 0, alertDelegate());
    return code;
}

void QuickReg::showFormAlert(int code)
{
    FormAlert::show(code, alertDelegate());
}

bool QuickReg::isNnumeric(const std::string& text)
{
    return AccountForm::passes(AccountForm::Rule::Digits, text);
}

bool QuickReg::shouldReturn(ui::TextInput& input)
{
    // The panel moves back and the keyboard goes away even when the number is then rejected.
    moveBack();
    input.resignFirstResponder();
    // Only the mobile field is checked on return. "12a" brings up the message of code 1, whereas
    // an empty field is accepted.
    if (input.tag() == mobileTag && !isNnumeric(input.text())) {
        showFormAlert(1);
        return false;
    }
    return true;
}
