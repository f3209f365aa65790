/*
 * Fills the partner page from the shared draft and copies the controls back through collect, which
 * the base class runs before a check, on Return and when the page goes away. The base does the
 * checking and the hand-over to the next page; this class says which field holds a number to
 * check.
 */
#include "app/screens/account/Regisiter3.h"

#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"

std::shared_ptr<Regisiter3> Regisiter3::create()
{
    return std::shared_ptr<Regisiter3>(new Regisiter3());
}

Regisiter3::Regisiter3()
    : RegisiterPage(Draft::Page::Partner, "logon_f.png", lift)
{
}

void Regisiter3::buildPage()
{
    const Draft::Partner& partner = draft()->partner;
    auto self = weakSelf<Regisiter3>();
    m_name = addField(nameTag, { 112, 17, 188, 30 }, partner.name);
    // The page's own view tree holds the button, so its callback keeps a weak handle; a strong one
    // would keep the page alive for good.
    m_sex = addPickerRow(sexLabelTag, { 112, 63, 150, 30 }, sexButtonTag, { 108, 60, 196, 36 }, partner.sex, [self] {
        if (auto page = self.lock())
            page->Sexclick();
    });
    m_mobile = addField(mobileTag, { 112, 109, 188, 30 }, partner.mobile);
    m_mobile->setKeyboardType(ui::KeyboardType::NumberPad);
    m_switch = ui::Switch::create({ 204, 157 });
    m_switch->setTag(switchTag);
    m_switch->setOn(partner.smsReminders);
    content()->addSubview(m_switch);
}

void Regisiter3::collect()
{
    Draft::Partner& partner = draft()->partner;
    partner.name = m_name->text();
    partner.sex = m_sex->text();
    partner.mobile = m_mobile->text();
    partner.smsReminders = m_switch->isOn();
}

std::optional<RegistrationDraft::Field> Regisiter3::fieldOf(const ui::TextInput& input) const
{
    // Matched by address, not by tag. Return in the name field gives no answer here and so closes
    // the keyboard without a check.
    if (&input == m_mobile.get())
        return Draft::Field::PartnerMobile;
    return std::nullopt;
}

void Regisiter3::Sexclick()
{
    openSexPicker(m_sex);
}

void Regisiter3::isDone()
{
    // failsChecks has already collected the controls and shown the alert, so a failing page stays
    // as it is, with its keyboard and lift.
    if (failsChecks())
        return;
    form().dropKeyboards();
    lower();
    goNext();
}
