#include "app/screens/account/Regisiter1.h"

#include "app/model/core/AppStatus.h"
#include "app/screens/shell/QuovisLogic.h"

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

namespace {

using Rule = AccountForm::Rule;
using Code = FormAlert::Code;

}

std::shared_ptr<Regisiter1> Regisiter1::create()
{
    return std::shared_ptr<Regisiter1>(new Regisiter1());
}

Regisiter1::Regisiter1()
    : RegisiterPage("logon_ch.png", lift)
{
}

const std::vector<AccountForm::Check>& Regisiter1::checks()
{
    static const std::vector<AccountForm::Check> table {
        { mobileTag, Rule::Digits, Code::MobileNumber },
        { ageTag, Rule::Digits, Code::Age },
        { userNameTag, Rule::Required, Code::Incomplete },
        { nicknameTag, Rule::Required, Code::Incomplete },
        { ageTag, Rule::Required, Code::Incomplete },
        { mobileTag, Rule::Required, Code::Incomplete },
        { emailTag, Rule::Required, Code::Incomplete },
        { passwordTag, Rule::Required, Code::Incomplete },
        { recodeTag, Rule::Required, Code::Incomplete },
    };
    return table;
}

std::vector<AccountForm::Check> Regisiter1::returnChecks() const
{
    return { checks()[0], checks()[1] };
}

void Regisiter1::buildPage()
{
    auto status = AppStatus::singtonAppStatus();
    status->checkUerInfo();
    auto self = weakSelf<Regisiter1>();
    auto father = ui::Button::create({ 112, 11, 80, 30 });
    father->setTag(fatherTag);
    father->onTap = [self] {
        if (auto page = self.lock())
            page->manClick();
    };
    content()->addSubview(father);
    auto mother = ui::Button::create({ 204, 11, 80, 30 });
    mother->setTag(motherTag);
    mother->onTap = [self] {
        if (auto page = self.lock())
            page->womanClick();
    };
    content()->addSubview(mother);
    if (status->UserSex() == "F")
        womanClick();
    else
        manClick();

    struct Row {
        int tag;
        std::string text;
    };
    const std::string password = status->UPass();
    const Row rows[] = {
        { userNameTag, status->UName() },
        { nicknameTag, status->UNick() },
        { ageTag, status->UAge() },
        { mobileTag, status->UMobile() },
        { emailTag, status->UMail() },
        { passwordTag, password },
        { recodeTag, password },
    };
    double y = 50;
    for (const Row& row : rows) {
        auto field = addField(row.tag, { 112, y + 3, 188, 30 }, row.text);
        y += 42;
        if (row.tag == passwordTag || row.tag == recodeTag) {
            field->setSecureTextEntry(true);
            field->setEditable(password.empty());
        }
    }
    form().field(emailTag)->setEditable(status->UMail().empty());
    form().field(emailTag)->setKeyboardType(ui::KeyboardType::EmailAddress);
    form().field(mobileTag)->setKeyboardType(ui::KeyboardType::NumberPad);
    form().field(ageTag)->setKeyboardType(ui::KeyboardType::NumberPad);
}

void Regisiter1::viewWillAppear(bool)
{
    if (!Quovis::BackRes())
        lockAccountFields();
}

void Regisiter1::lockAccountFields()
{
    // A stored user without a password (an old profile) must still be able to give one.
    const bool passwordStored = !AppStatus::singtonAppStatus()->UPass().empty();
    for (int tag : { userNameTag, emailTag, passwordTag, recodeTag })
        if (auto field = form().field(tag); field && (passwordStored || (tag != passwordTag && tag != recodeTag)))
            field->setEditable(false);
}

void Regisiter1::showSex(bool father)
{
    m_usex = father ? "M" : "F";
    auto pictures = [&](int tag, const char* picture) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(content()->viewWithTag(tag))) {
            button->setImageNamed(picture, ui::ControlState::Normal);
            button->setImageNamed(picture, ui::ControlState::Highlighted);
        }
    };
    pictures(fatherTag, father ? "chocie_father01.png" : "chocie_father02.png");
    pictures(motherTag, father ? "chocie_mother02.png" : "chocie_mother01.png");
}

void Regisiter1::manClick()
{
    showSex(true);
}

void Regisiter1::womanClick()
{
    showSex(false);
}

void Regisiter1::isDone()
{
    if (failsChecks(checks()))
        return;
    if (form().text(passwordTag) != form().text(recodeTag)) {
        showAlert(FormAlert::message(FormAlert::Code::PasswordsDiffer));
        return;
    }
    form().dropKeyboards();
    lower();
    RegistrationMap next;
    next.insert_or_assign("sex", HttpParameter(m_usex));
    const std::pair<const char*, int> keys[] = { { "username", userNameTag }, { "nickname", nicknameTag }, { "age", ageTag },
        { "mobile", mobileTag }, { "email", emailTag }, { "password", passwordTag }, { "recode", recodeTag } };
    for (const auto& [key, tag] : keys)
        next.insert_or_assign(key, HttpParameter(form().text(tag)));
    setDic(next);
    QuovisLogic::LoadRegisiter2Controller(dic());
}
