#include "app/screens/account/Regisiter4.h"

#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/core/ProfileStore.h"
#include "app/screens/shell/QuovisLogic.h"
#include "app/screens/kit/QuovisNAV.h"

#include "platform/base/Clock.h"
#include "platform/base/DeviceIdentifier.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextField.h"

std::shared_ptr<Regisiter4> Regisiter4::create()
{
    return std::shared_ptr<Regisiter4>(new Regisiter4());
}

Regisiter4::Regisiter4()
    : RegisiterPage("check_body.png", 0)
{
}

void Regisiter4::buildPage()
{
    const std::vector<std::string> stored = Quovis::BodyCheckArray();
    auto text = [&](std::size_t i) { return i < stored.size() ? stored[i] : std::string(); };
    addField(hospitalTag, { 120, 10, 180, 27 }, text(0));
    addField(doctorTag, { 120, 45, 180, 27 }, text(1));
    auto self = weakSelf<Regisiter4>();
    for (int k = 0; k < dateCount; ++k) {
        const double y = 78 + 35 * k;
        const int labelTag = firstDateLabelTag + k;
        const int buttonTag = labelTag + dateButtonOffset;
        addPickerRow(labelTag, { 120, y + 2, 156, 27 }, buttonTag, { 116, y, 188, 31 }, text(2 + static_cast<std::size_t>(k)), [self, buttonTag] {
            if (auto page = self.lock())
                page->Datelick(buttonTag);
        });
    }
    m_aiv = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::Gray);
    m_aiv->setCenter({ 160, 181 });
    m_aiv->setHidden(true);
    content()->addSubview(m_aiv);
}

void Regisiter4::Datelick(int buttonTag)
{
    if (m_saving)
        return;
    m_index = buttonTag;
    openDatePicker(buttonTag - dateButtonOffset, platform::Clock::shared()->now());
}

std::string Regisiter4::resultMessage(int code)
{
    switch (code) {
    case 0:
        return "保存失败！";
    case 1:
        return "保存成功！";
    case 2:
        return "用户登录邮箱已存在";
    case 3:
        return "用户名(username)已存在";
    case Quovis::LocalStoreFailed:
        return "保存失败：" + Database::describe(Quovis::lastLocalProblem()) + "，资料未能保存到本机。";
    default:
        return {};
    }
}

void Regisiter4::setBackEnabled(bool enabled)
{
    if (auto back = std::dynamic_pointer_cast<ui::Control>(navigationItem().leftView()))
        back->setEnabled(enabled);
}

void Regisiter4::isDone()
{
    if (m_saving)
        return;
    m_saving = true;
    form().dropKeyboards();
    setBackEnabled(false);
    content()->bringSubviewToFront(m_aiv);
    m_aiv->setHidden(false);
    m_aiv->startAnimating();
    std::weak_ptr<Regisiter4> self = weakSelf<Regisiter4>();
    platform::RunLoop::main().after(saveDelay, [self] {
        if (auto page = self.lock())
            page->GoNext();
    });
}

std::vector<std::string> Regisiter4::profileList() const
{
    auto status = AppStatus::singtonAppStatus();
    std::vector<std::string> list { form().text(hospitalTag), form().text(doctorTag) };
    for (int k = 0; k < dateCount; ++k)
        list.push_back(form().text(firstDateLabelTag + k));
    std::string token = status->UToken();
    if (token.empty())
        if (const auto stored = ProfileStore::read())
            token = stored->UToken;
    for (const std::string& value : { status->UMail(), platform::DeviceIdentifier::get(), dicText("sex"), token, dicText("nickname"),
             dicText("mobile"), dicText("parentsex"), dicText("parentnickname"), dicText("parentmobile"), dicText("bbbirthday") })
        list.push_back(value);
    return list;
}

bool Regisiter4::save()
{
    // A database that cannot say whether a user is stored takes the update path.
    const std::optional<std::int64_t> users = ProfileStore::userCount();
    const bool firstRegistration = users && *users == 0;
    const int code = firstRegistration ? Quovis::registall(dic()) : Quovis::updateRegist(dic());
    platform::Log::info(std::string("registration: ") + (firstRegistration ? "registall" : "updateRegist") + " answered code "
        + std::to_string(code));
    if (code == 1)
        Quovis::UploadAlertUserProfile(profileList());
    ui::Alert::create({}, resultMessage(code), {}, "OK")->show();
    if (code != 1)
        return false;
    if (firstRegistration)
        Quovis::BeginReg();
    auto status = AppStatus::singtonAppStatus();
    status->setInt_BodyStatus(Quovis::UserType());
    platform::NotificationCenter::defaultCenter().post("ChangStr");
    return true;
}

void Regisiter4::GoNext()
{
    auto keep = shared_from_this();
    const bool saved = save();
    m_aiv->stopAnimating();
    m_aiv->setHidden(true);
    if (!saved) {
        // The page keeps every entry; the next tap tries again.
        m_saving = false;
        setBackEnabled(true);
        return;
    }
    std::weak_ptr<Regisiter4> self = weakSelf<Regisiter4>();
    platform::RunLoop::main().after(returnDelay, [self] {
        if (auto page = self.lock())
            page->GoNext2();
    });
}

void Regisiter4::GoNext2()
{
    auto shell = QuovisLogic::shell();
    if (!shell)
        return;
    shell->popToRootViewController(false);
    // At the root the bar goes and the main tabs come back, as after the last back.
    shell->IfTopController();
}
