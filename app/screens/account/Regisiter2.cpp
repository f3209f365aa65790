/*
 * Builds the baby page of the registration wizard, where the name is typed and the birthday, sex
 * and photo are chosen through pickers. The birthday and sex live as text in their rows until
 * collect() copies them into the draft with the name. The photo takes another path: the picker's
 * callback writes it straight into the draft, so collect() does not touch it.
 */
#include "app/screens/account/Regisiter2.h"

#include "app/screens/account/PickerLook.h"

#include "platform/base/Log.h"
#include "platform/services/ImagePicker.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

std::shared_ptr<Regisiter2> Regisiter2::create()
{
    return std::shared_ptr<Regisiter2>(new Regisiter2());
}

Regisiter2::Regisiter2()
    : RegisiterPage(Draft::Page::Baby, "logon_bb.png", 0)
{
}

void Regisiter2::buildPage()
{
    const Draft::Baby& baby = draft()->baby;
    auto self = weakSelf<Regisiter2>();
    m_name = addField(nameTag, { 112, 17, 188, 30 }, baby.name);
    // The returned row is kept because it is both what the picker fills and what collect() reads.
    // The actions hold the page weakly, as the page owns the buttons.
    m_birthday = addPickerRow(birthdayLabelTag, { 112, 63, 150, 30 }, birthdayButtonTag, { 108, 60, 196, 36 }, baby.birthday, [self] {
        if (auto page = self.lock())
            page->Birthdayclick();
    });
    m_sex = addPickerRow(sexLabelTag, { 112, 109, 150, 30 }, sexButtonTag, { 108, 106, 196, 36 }, baby.sex, [self] {
        if (auto page = self.lock())
            page->Sexclick();
    });
    auto photo = ui::Button::create({ 108, 152, 196, 80 });
    photo->setTag(photoButtonTag);
    photo->onTap = [self] {
        if (auto page = self.lock())
            page->selectImage();
    };
    content()->addSubview(photo);
}

void Regisiter2::collect()
{
    Draft::Baby& baby = draft()->baby;
    // Needs buildPage() to have run, since all three members are set there. The birthday and sex
    // are stored as displayed, with no conversion.
    baby.name = m_name->text();
    baby.birthday = m_birthday->text();
    baby.sex = m_sex->text();
}

void Regisiter2::Birthdayclick()
{
    openDatePicker(m_birthday, std::nullopt);
}

void Regisiter2::Sexclick()
{
    openSexPicker(m_sex);
}

void Regisiter2::selectImage()
{
    // Done before the picker opens, so no keyboard stays up beneath it.
    form().dropKeyboards();
    auto picker = platform::Services::shared().imagePicker();
    // Set on each opening, unlike the address-book picker's bar, which is set once at launch.
    picker->setBarTint(PickerLook::tint);
    auto self = weakSelf<Regisiter2>();
    std::string error;
    const bool shown = picker->present(
        platform::ImagePicker::Source::PhotoLibrary,
        [self](const platform::ImagePicker::Pick& pick) {
            // The page may be gone by the time a picture is chosen, and then the pick is dropped.
            // A pick without an image leaves an earlier photo in the draft.
            if (auto page = self.lock(); page && pick.image)
                page->draft()->baby.photo = pick.image;
        },
        {}, &error);
    // Failing to open is only logged; the page stays usable and the draft's photo is unchanged.
    if (!shown)
        platform::Log::info("registration: the photo library does not open: " + error);
}

void Regisiter2::isDone()
{
    // The keyboards drop and the wizard moves on only when no check fails. This page was built
    // with a lift of 0, so unlike the parent page it has nothing to lower first.
    if (failsChecks())
        return;
    form().dropKeyboards();
    goNext();
}
