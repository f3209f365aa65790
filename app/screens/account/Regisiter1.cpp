/*
 * Builds the parent page of the registration wizard and carries its answers between the fields and
 * the shared draft. One table ties each text field to its tag, its draft field and the draft
 * member it fills, and both building and collecting walk that table. The chosen parent is kept
 * apart, in m_usex. Which fields can be edited depends on the stored user, not on the draft.
 * buildPage() must run before collect(), which reads every field of the table.
 */
#include "app/screens/account/Regisiter1.h"

#include "app/model/core/AppStatus.h"

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

std::shared_ptr<Regisiter1> Regisiter1::create()
{
    return std::shared_ptr<Regisiter1>(new Regisiter1());
}

Regisiter1::Regisiter1()
    : RegisiterPage(Draft::Page::Parent, "logon_ch.png", lift)
{
}

void Regisiter1::buildPage()
{
    auto status = AppStatus::singtonAppStatus();
    const Draft::Parent& answers = draft()->parent;
    auto self = weakSelf<Regisiter1>();
    auto father = ui::Button::create({ 112, 11, 80, 30 });
    father->setTag(fatherTag);
    // The page owns the button through its content view, so the action holds the page weakly to
    // avoid a cycle.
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
    // Has to follow the adding of both buttons, because showSex() finds them by tag inside the
    // content view. Anything other than "F", the empty answer of a new draft included, selects the
    // father.
    if (answers.sex == "F")
        womanClick();
    else
        manClick();

    using P = Draft::Parent;
    using F = Draft::Field;
    // The order of the entries is the order of the rows on screen. The field pointers start null
    // and are filled by the loop below.
    m_entries = {
        { userNameTag, F::UserName, &P::userName, nullptr },
        { nicknameTag, F::Nickname, &P::nickname, nullptr },
        { ageTag, F::Age, &P::age, nullptr },
        { mobileTag, F::Mobile, &P::mobile, nullptr },
        { emailTag, F::Email, &P::email, nullptr },
        { passwordTag, F::Password, &P::password, nullptr },
        { recodeTag, F::PasswordAgain, &P::passwordAgain, nullptr },
    };
    // The locks follow what is stored, whatever the draft holds meanwhile.
    const bool passwordStored = !status->UPass().empty();
    // Rows are 42 points apart and each field sits 3 points below its row's top: the first at 53,
    // the second at 95, the seventh at 305.
    double y = 50;
    for (Entry& entry : m_entries) {
        entry.field = addField(entry.tag, { 112, y + 3, 188, 30 }, answers.*entry.answer);
        y += 42;
        if (entry.tag == passwordTag || entry.tag == recodeTag) {
            entry.field->setSecureTextEntry(true);
            // Both password fields lock together, so a stored password cannot be left with an
            // editable repeat.
            entry.field->setEditable(!passwordStored);
        }
    }
    // The e-mail has its own condition: a stored user without an address can still type one at
    // this point.
    fieldFor(emailTag)->setEditable(status->UMail().empty());
    fieldFor(emailTag)->setKeyboardType(ui::KeyboardType::EmailAddress);
    fieldFor(mobileTag)->setKeyboardType(ui::KeyboardType::NumberPad);
    fieldFor(ageTag)->setKeyboardType(ui::KeyboardType::NumberPad);
}

std::shared_ptr<ui::TextField> Regisiter1::fieldFor(int tag) const
{
    for (const Entry& entry : m_entries)
        if (entry.tag == tag)
            return entry.field;
    // A tag outside the table gives null, which lockAccountFields() checks for.
    return nullptr;
}

std::optional<RegistrationDraft::Field> Regisiter1::fieldOf(const ui::TextInput& input) const
{
    // Compared by address, so an input that is not one of this page's own fields gives no draft
    // field.
    for (const Entry& entry : m_entries)
        if (entry.field.get() == &input)
            return entry.name;
    return std::nullopt;
}

void Regisiter1::collect()
{
    Draft::Parent& answers = draft()->parent;
    // The choice comes from m_usex, since the two buttons show it only through their pictures.
    answers.sex = m_usex;
    for (const Entry& entry : m_entries)
        answers.*entry.answer = entry.field->text();
}

void Regisiter1::viewWillAppear(bool)
{
    // Runs at each appearance, after the page is built, and can only add locks to those set in
    // buildPage().
    if (!Quovis::BackRes())
        lockAccountFields();
}

void Regisiter1::lockAccountFields()
{
    // A stored user without a password (an old profile) must still be able to give one.
    const bool passwordStored = !AppStatus::singtonAppStatus()->UPass().empty();
    for (int tag : { userNameTag, emailTag, passwordTag, recodeTag })
        if (auto field = fieldFor(tag); field && (passwordStored || (tag != passwordTag && tag != recodeTag)))
            field->setEditable(false);
}

void Regisiter1::showSex(bool father)
{
    m_usex = father ? "M" : "F";
    auto pictures = [&](int tag, const char* picture) {
        // A missing button, or a view of another type under the tag, is skipped.
        if (auto button = std::dynamic_pointer_cast<ui::Button>(content()->viewWithTag(tag))) {
            button->setImageNamed(picture, ui::ControlState::Normal);
            // The same picture serves both states, so the button does not change its look while
            // pressed.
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
    // A failed check keeps the page and its keyboards as they are; only a valid page is lowered
    // and left.
    if (failsChecks())
        return;
    form().dropKeyboards();
    lower();
    goNext();
}
