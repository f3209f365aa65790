/*
 * Completes a registration that was left unfinished: it tells the user which steps remain, then
 * runs them after a short delay. The journal's pending step decides both whether anything starts
 * and, afterwards, whether a failure stays silent for a later try or is announced as final. A flag
 * spans the delay and the work, so overlapping calls are dropped.
 */
#include "app/screens/account/PendingRegistration.h"

#include "app/model/account/RegistrationSave.h"
#include "app/screens/account/Regisiter4.h"

#include "platform/base/RunLoop.h"
#include "platform/ui/Alert.h"

namespace {

// Main thread only.
bool& running()
{
    static bool flag = false;
    return flag;
}

}

std::string PendingRegistration::message(RegistrationJournal::Step step)
{
    // The step is the first one still to do, so each text names it and those after it: Account
    // lists three items, Baby two, Profile one.
    switch (step) {
    case RegistrationJournal::Step::Account:
        return "上次的注册没有完成，正在为您完成注册：账号、宝宝资料和复检资料。";
    case RegistrationJournal::Step::Baby:
        return "上次的注册没有完成，正在为您完成：宝宝资料和复检资料。";
    case RegistrationJournal::Step::Profile:
        break;
    }
    return "上次的注册没有完成，正在为您完成：复检资料。";
}

std::string PendingRegistration::endedMessage(const std::string& reason)
{
    return "上次的注册未能完成：" + reason;
}

void PendingRegistration::resume(std::function<void()> completed)
{
    if (running())
        return;
    const auto step = RegistrationSave::pendingStep();
    if (!step)
        return;
    // Set before the delay, so a second resume() within the half second returns at once, without
    // another alert.
    running() = true;
    ui::Alert::create("提示", message(*step), {}, "好")->show();
    platform::RunLoop::main().after(delay, [completed = std::move(completed)] {
        const auto result = RegistrationSave::resumePending();
        // Cleared before `completed` runs and before each early return, so that no outcome blocks
        // a later resume().
        running() = false;
        if (!result)
            return;
        if (result->outcome == RegistrationSave::Outcome::Saved) {
            if (completed)
                completed();
            return;
        }
        // Still pending: the next launch or activation tries again.
        if (RegistrationSave::pendingStep())
            return;
        // Reached only when the save failed and nothing is pending any more, so no retry will
        // follow.
        ui::Alert::create("提示", endedMessage(Regisiter4::resultMessage(*result)), {}, "好")->show();
    });
}
