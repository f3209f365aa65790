#include "app/screens/quicklog/FeedReminderAlarm.h"
#include "app/screens/shell/VelnorBabyLiteAppDelegate.h"

#include "app/model/account/AccountRestore.h"
#include "app/screens/account/PendingRegistration.h"
#include "app/screens/account/RestoreFailureAlert.h"
#include "app/screens/account/PickerLook.h"
#include "app/screens/account/HomeView.h"
#include "app/screens/account/WelcomePanel.h"
#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/core/Settings.h"
#include "app/model/records/store/RecordCommands.h"
#include "app/model/server/Quovis.h"
#include "app/model/server/RecordSync.h"
#include "app/screens/shell/QuovisLogic.h"
#include "app/screens/kit/QuovisNAV.h"

#include "platform/base/Calendar.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Window.h"

#include <nlohmann/json.hpp>

namespace {

std::weak_ptr<VelnorBabyLiteAppDelegate>& sharedSlot()
{
    static std::weak_ptr<VelnorBabyLiteAppDelegate> slot;
    return slot;
}

}

std::shared_ptr<VelnorBabyLiteAppDelegate> VelnorBabyLiteAppDelegate::create()
{
    return std::shared_ptr<VelnorBabyLiteAppDelegate>(new VelnorBabyLiteAppDelegate());
}

std::shared_ptr<VelnorBabyLiteAppDelegate> VelnorBabyLiteAppDelegate::sharedDelegate()
{
    return sharedSlot().lock();
}

bool VelnorBabyLiteAppDelegate::didFinishLaunching(ui::Window& window)
{
    sharedSlot() = weak_from_this();
    // The first use of the database: copies the seed on the first launch.
    const int level = Quovis::UserType();
    AppStatus::singtonAppStatus()->setInt_BodyStatus(level);
    // The records open on the launch day of the clock the host runs; the status may have been
    // made earlier, on another clock (the headless host's virtual clock starts here).
    AppStatus::singtonAppStatus()->setCurrentDate(platform::calendar::now());
    if (level > 0)
        Quovis::BeginReg();

    m_window = window.shared_from_this();
    PickerLook::applyToPersonPicker();
    m_quovis_main = QuovisLogic::LoadNewQuovisNAV();
    m_quovis_main->setMyDelegate(std::static_pointer_cast<QuovisNAVDelegate>(shared_from_this()));
    QuovisLogic::LoadTabImage(QuovisLogic::MainTabs, 0, true);
    window.setRootViewController(m_quovis_main);
    platform::Log::info("launch: registration level " + std::to_string(level));
    if (level <= 0)
        showWelcomeScreen();
    window.makeKey();
    if (const DatabaseProblem problem = Database::problem(); problem != DatabaseProblem::None)
        showDatabaseProblem(problem);
    // A restore cut short by an earlier run is taken up again.
    RestoreFailureAlert::install();
    AccountRestore::shared()->resumePending();
    resumeRegistration();
    // What other devices of the account logged comes in every few minutes while the app runs.
    RecordSync::shared().poll(Settings::shared().syncInterval());
    return true;
}

void VelnorBabyLiteAppDelegate::resumeRegistration()
{
    std::weak_ptr<VelnorBabyLiteAppDelegate> weak = weak_from_this();
    PendingRegistration::resume([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // The account is complete now: the app follows it as after a save of the wizard.
        AppStatus::singtonAppStatus()->setInt_BodyStatus(Quovis::UserType());
        platform::NotificationCenter::defaultCenter().post("ChangStr");
        Quovis::BeginReg();
        if (self->m_FastRegController)
            self->m_FastRegController->close();
    });
}

void VelnorBabyLiteAppDelegate::showDatabaseProblem(DatabaseProblem problem)
{
    // Without a word the app would look like a new install, and the user's data would seem gone.
    platform::Log::error("launch: " + Database::describe(problem));
    ui::Alert::create("提示", databaseProblemMessage(problem), {}, "确定")->show();
}

std::string VelnorBabyLiteAppDelegate::databaseProblemMessage(DatabaseProblem problem)
{
    // A full disk leaves the data readable: what it stops is saving.
    if (problem == DatabaseProblem::Full)
        return Database::describe(problem) + "。记录和资料可以查看，但在腾出空间之前，新的记录和改动都无法保存。";
    return Database::describe(problem) + "。记录和资料都无法保存；文件保持原样，没有被改动。";
}

void VelnorBabyLiteAppDelegate::showWelcomeScreen()
{
    m_FastRegController = HomeView::create();
    std::weak_ptr<VelnorBabyLiteAppDelegate> weak = weak_from_this();
    m_FastRegController->onClosed = [weak] {
        if (auto self = weak.lock())
            self->m_FastRegController.reset();
    };
    // Presented over the shell without animation: it covers the home screen and its strip,
    // and taps cannot reach what lies below it.
    m_quovis_main->presentViewController(m_FastRegController, false);
}

void VelnorBabyLiteAppDelegate::didBecomeActive()
{
    // The passive checkpoint folds what earlier runs and workers wrote into the file.
    Database::checkpoint();
    AccountRestore::shared()->resumePending();
    resumeRegistration();
    // The records are read before the unsent rows go: a record another device added under an
    // id that one of them holds is seen first, and the row moves away instead of replacing it
    // (also on a server that does not place new records itself). Feedings may have come while
    // the app was away (another device, an import): the reminder is set again after the read.
    RecordSync::shared().request([] {
        Quovis::UploadData();
        FeedReminderAlarm::reschedule();
    });
}

void VelnorBabyLiteAppDelegate::willTerminate()
{
    RecordSync::shared().stop();
}

std::optional<nlohmann::ordered_json> VelnorBabyLiteAppDelegate::automationCommand(const std::string& name, const std::vector<std::string>& arguments)
{
    if (name != "record")
        return std::nullopt;
    return RecordCommands::run(arguments);
}

void VelnorBabyLiteAppDelegate::didRegisterForRemoteNotifications(const std::string& tokenText)
{
    Quovis::GetToken(tokenText, AppStatus::singtonAppStatus()->UMail());
}

void VelnorBabyLiteAppDelegate::didFailToRegisterForRemoteNotifications(const std::string& error)
{
    Quovis::RemoteNotificationsWithError(error);
}

void VelnorBabyLiteAppDelegate::didReceiveRemoteNotification(const std::string& payloadJSON)
{
    showRemoteNotification(nlohmann::json::parse(payloadJSON, nullptr, false));
    platform::NotificationCenter::defaultCenter().post("ReflashTips");
}

void VelnorBabyLiteAppDelegate::showRemoteNotification(const nlohmann::json& payload)
{
    ui::Alert::create("Zarnet百宝袋", Quovis::ReceiveRemoteNotification(payload), {}, "OK")->show();
}

void VelnorBabyLiteAppDelegate::QuovisNAVTopController()
{
    QuovisLogic::IsTopController();
}

void VelnorBabyLiteAppDelegate::QuovisNAVdidSelectItem(int tabIndex)
{
    QuovisLogic::LoadTabBarLogic(tabIndex);
}

int VelnorBabyLiteAppDelegate::automationTabSet() const
{
    return m_quovis_main ? QuovisLogic::currentTabSet() : -1;
}

int VelnorBabyLiteAppDelegate::automationTabSelected() const
{
    if (!m_quovis_main)
        return -1;
    const int selected = m_quovis_main->int_TabBarSelectItem();
    const int count = static_cast<int>(m_quovis_main->marr_TabBarBG().size());
    return selected >= 0 && selected < count ? selected : -1;
}

std::vector<platform::host::AutomationState::Overlay> VelnorBabyLiteAppDelegate::automationOverlays() const
{
    if (!m_FastRegController || !m_FastRegController->isViewLoaded())
        return {};
    const auto& children = m_FastRegController->view()->subviews();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (dynamic_cast<const WelcomePanel*>(it->get()) && !(*it)->isHidden())
            return { { (*it)->className(), {} } };
    return {};
}
