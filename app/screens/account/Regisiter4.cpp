/*
 * Shows and collects the check-up entries, then saves in steps on the main run loop: isDone starts
 * the spinner, GoNext saves and reports, and GoNext2 returns to the root. m_saving is set in the
 * first step and cleared only when the save fails, so a finished page takes no further taps. The
 * delayed steps hold the page weakly and do nothing once it is gone.
 */
#include "app/screens/account/Regisiter4.h"

#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/screens/kit/QuovisNAV.h"

#include "platform/base/Clock.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

std::shared_ptr<Regisiter4> Regisiter4::create()
{
    return std::shared_ptr<Regisiter4>(new Regisiter4());
}

Regisiter4::Regisiter4()
    : RegisiterPage(Draft::Page::Checkup, "check_body.png", 0)
{
}

void Regisiter4::buildPage()
{
    const Draft::Checkup& checkup = draft()->checkup;
    m_hospital = addField(hospitalTag, { 120, 10, 180, 27 }, checkup.hospital);
    m_doctor = addField(doctorTag, { 120, 45, 180, 27 }, checkup.doctor);
    auto self = weakSelf<Regisiter4>();
    // Emptied first because loadView may build the page again; leftover labels would shift the
    // indexes that collect and Datelick rely on.
    m_dates.clear();
    for (int k = 0; k < dateCount; ++k) {
        // Rows are 35 points apart. For k = 2 the button sits at y = 148 and its label at 150,
        // with label tag 3 and button tag 103.
        const double y = 78 + 35 * k;
        const int labelTag = firstDateLabelTag + k;
        const int buttonTag = labelTag + dateButtonOffset;
        m_dates.push_back(addPickerRow(labelTag, { 120, y + 2, 156, 27 }, buttonTag, { 116, y, 188, 31 },
            checkup.dates[static_cast<std::size_t>(k)], [self, buttonTag] {
                if (auto page = self.lock())
                    page->Datelick(buttonTag);
            }));
    }
    m_aiv = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::Gray);
    m_aiv->setCenter({ 160, 181 });
    m_aiv->setHidden(true);
    content()->addSubview(m_aiv);
}

void Regisiter4::collect()
{
    Draft::Checkup& checkup = draft()->checkup;
    checkup.hospital = m_hospital->text();
    checkup.doctor = m_doctor->text();
    // The labels were added in entry order, so index k here is the same date as dates[k] in
    // buildPage.
    for (std::size_t k = 0; k < m_dates.size(); ++k)
        checkup.dates[k] = m_dates[k]->text();
}

void Regisiter4::Datelick(int buttonTag)
{
    if (m_saving)
        return;
    // Undoes the tag sum of buildPage: button 103 gives 103 - 100 - 1 = entry 2. A tag outside the
    // date buttons falls out of range and is ignored.
    const int entry = buttonTag - dateButtonOffset - firstDateLabelTag;
    if (entry < 0 || entry >= dateCount)
        return;
    m_index = buttonTag;
    openDatePicker(m_dates[static_cast<std::size_t>(entry)], platform::Clock::shared()->now());
}

std::string Regisiter4::resultMessage(const RegistrationSave::Result& result)
{
    using Outcome = RegistrationSave::Outcome;
    switch (result.outcome) {
    case Outcome::Failed:
        return "保存失败！";
    case Outcome::Saved:
        return "保存成功！";
    case Outcome::EmailTaken:
        return "用户登录邮箱已存在";
    case Outcome::UserNameTaken:
        return "用户名(username)已存在";
    case Outcome::NotStoredOnDevice:
        return "保存失败：" + Database::describe(result.localProblem) + "，资料未能保存到本机。";
    case Outcome::Unknown:
        break;
    }
    return {};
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
    // Set before the delay, not in GoNext, so that a second tap during the wait cannot queue a
    // second save.
    m_saving = true;
    form().dropKeyboards();
    setBackEnabled(false);
    content()->bringSubviewToFront(m_aiv);
    m_aiv->setHidden(false);
    m_aiv->startAnimating();
    std::weak_ptr<Regisiter4> self = weakSelf<Regisiter4>();
    // The save holds up the main thread. Returning to the run loop first lets the spinner be drawn
    // and the keyboard go.
    platform::RunLoop::main().after(saveDelay, [self] {
        if (auto page = self.lock())
            page->GoNext();
    });
}

bool Regisiter4::save()
{
    // Collected again at the moment of saving, since the fields could still change during the
    // delay.
    collect();
    const RegistrationSave::Result result = RegistrationSave::run(*draft());
    ui::Alert::create({}, resultMessage(result), {}, "OK")->show();
    if (result.outcome != RegistrationSave::Outcome::Saved)
        return false;
    // Only the path that registered a new user starts BeginReg; a changed profile skips it.
    if (result.path == RegistrationSave::Path::Registration)
        Quovis::BeginReg();
    auto status = AppStatus::singtonAppStatus();
    // The status is updated before the notification is posted, so that an observer reading it gets
    // the new value.
    status->setInt_BodyStatus(Quovis::UserType());
    platform::NotificationCenter::defaultCenter().post("ChangStr");
    return true;
}

void Regisiter4::GoNext()
{
    // Keeps the page alive to the end of this step, even if the alert or an observer of the
    // notification makes its owner let go of it.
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
    // m_saving stays true and back stays disabled through this wait, so nothing else can move the
    // page before it leaves.
    platform::RunLoop::main().after(returnDelay, [self] {
        if (auto page = self.lock())
            page->GoNext2();
    });
}

void Regisiter4::GoNext2()
{
    auto shell = std::dynamic_pointer_cast<QuovisNAV>(navigationController());
    // A page that is no longer in a QuovisNAV stack has nothing to pop.
    if (!shell)
        return;
    shell->popToRootViewController(false);
    // At the root the bar goes and the main tabs come back, as after the last back.
    shell->IfTopController();
}
