#include "app/screens/account/Regisiter3.h"

#include "app/model/core/AppStatus.h"
#include "app/model/core/ProfileStore.h"
#include "app/screens/shell/QuovisLogic.h"

#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"

namespace {

using Rule = AccountForm::Rule;
using Code = FormAlert::Code;

}

std::shared_ptr<Regisiter3> Regisiter3::create()
{
    return std::shared_ptr<Regisiter3>(new Regisiter3());
}

Regisiter3::Regisiter3()
    : RegisiterPage("logon_f.png", lift)
{
}

const std::vector<AccountForm::Check>& Regisiter3::checks()
{
    static const std::vector<AccountForm::Check> table {
        { mobileTag, Rule::Digits, Code::MobileNumber },
        { nameTag, Rule::Required, Code::Incomplete },
        { sexLabelTag, Rule::Required, Code::Incomplete },
        { mobileTag, Rule::Required, Code::Incomplete },
    };
    return table;
}

void Regisiter3::buildPage()
{
    auto status = AppStatus::singtonAppStatus();
    status->checkUerInfo();
    auto self = weakSelf<Regisiter3>();
    addField(nameTag, { 112, 17, 188, 30 }, status->CNick());
    addPickerRow(sexLabelTag, { 112, 63, 150, 30 }, sexButtonTag, { 108, 60, 196, 36 }, status->CSex(), [self] {
        if (auto page = self.lock())
            page->Sexclick();
    });
    addField(mobileTag, { 112, 109, 188, 30 }, status->CMobile())->setKeyboardType(ui::KeyboardType::NumberPad);
    m_switch = ui::Switch::create({ 204, 157 });
    m_switch->setTag(switchTag);
    // Editing a stored profile keeps the partner's choice instead of turning it back on.
    const auto stored = ProfileStore::read();
    m_switch->setOn(switchStartsOn(stored ? stored->pIsiphoneuser : std::string()));
    content()->addSubview(m_switch);
}

void Regisiter3::Sexclick()
{
    openSexPicker(sexLabelTag);
}

void Regisiter3::isDone()
{
    if (failsChecks(checks()))
        return;
    form().dropKeyboards();
    lower();
    put("parentnickname", form().text(nameTag));
    put("parentsex", form().text(sexLabelTag));
    put("parentmobile", form().text(mobileTag));
    put("isiphoneuser", isiphoneuserText(m_switch->isOn()));
    QuovisLogic::LoadRegisiter4Controller(&dic());
}
