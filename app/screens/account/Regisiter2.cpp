#include "app/screens/account/Regisiter2.h"

#include "app/screens/account/PickerLook.h"
#include "app/model/core/AppStatus.h"
#include "app/screens/shell/QuovisLogic.h"

#include "platform/base/Log.h"
#include "platform/services/ImagePicker.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"

namespace {

using Rule = AccountForm::Rule;
using Code = FormAlert::Code;

}

std::shared_ptr<Regisiter2> Regisiter2::create()
{
    return std::shared_ptr<Regisiter2>(new Regisiter2());
}

Regisiter2::Regisiter2()
    : RegisiterPage("logon_bb.png", 0)
{
}

const std::vector<AccountForm::Check>& Regisiter2::checks()
{
    static const std::vector<AccountForm::Check> table {
        { nameTag, Rule::Required, Code::Incomplete },
        { birthdayLabelTag, Rule::Required, Code::Incomplete },
        { sexLabelTag, Rule::Required, Code::Incomplete },
    };
    return table;
}

void Regisiter2::buildPage()
{
    auto status = AppStatus::singtonAppStatus();
    status->checkUerInfo();
    auto self = weakSelf<Regisiter2>();
    addField(nameTag, { 112, 17, 188, 30 }, status->BNick());
    addPickerRow(birthdayLabelTag, { 112, 63, 150, 30 }, birthdayButtonTag, { 108, 60, 196, 36 }, status->BBirthDay(), [self] {
        if (auto page = self.lock())
            page->Birthdayclick();
    });
    addPickerRow(sexLabelTag, { 112, 109, 150, 30 }, sexButtonTag, { 108, 106, 196, 36 }, status->BSex(), [self] {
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

void Regisiter2::Birthdayclick()
{
    openDatePicker(birthdayLabelTag, std::nullopt);
}

void Regisiter2::Sexclick()
{
    openSexPicker(sexLabelTag);
}

void Regisiter2::selectImage()
{
    form().dropKeyboards();
    auto picker = platform::Services::shared().imagePicker();
    picker->setBarTint(PickerLook::tint);
    auto self = weakSelf<Regisiter2>();
    std::string error;
    const bool shown = picker->present(
        platform::ImagePicker::Source::PhotoLibrary,
        [self](const platform::ImagePicker::Pick& pick) {
            if (auto page = self.lock(); page && pick.image)
                page->m_babyImage = pick.image;
        },
        {}, &error);
    if (!shown)
        platform::Log::info("registration: the photo library does not open: " + error);
}

void Regisiter2::isDone()
{
    if (failsChecks(checks()))
        return;
    form().dropKeyboards();
    put("bbnickname", form().text(nameTag));
    put("bbbirthday", form().text(birthdayLabelTag));
    put("bbsex", form().text(sexLabelTag));
    auto square = m_babyImage ? Quovis::scaleImage(m_babyImage) : nullptr;
    put("bbbabypic", square ? HttpParameter(square) : HttpParameter(""));
    QuovisLogic::LoadRegisiter3Controller(&dic());
}
