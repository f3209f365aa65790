#pragma once

#include "app/model/core/Database.h"
#include "app/screens/kit/QuovisNAVDelegate.h"

#include "platform/host/AutomationState.h"
#include "platform/ui/Application.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

class HomeView;
class QuovisNAV;

namespace ui {
class Window;
}

// The entry point the hosts call: builds the shell at launch and lays the welcome screen over
// it while no profile is stored, registers for push messages when one is, uploads unsent
// records whenever the app becomes active, and hands the push callbacks to Quovis. It is the
// shell's delegate and passes both of its callbacks on to QuovisLogic.
class VelnorBabyLiteAppDelegate : public ui::Application,
                                  public QuovisNAVDelegate,
                                  public platform::host::AutomationState,
                                  public std::enable_shared_from_this<VelnorBabyLiteAppDelegate> {
public:
    static std::shared_ptr<VelnorBabyLiteAppDelegate> create();
    // The delegate of the running app (none before launch).
    static std::shared_ptr<VelnorBabyLiteAppDelegate> sharedDelegate();

    bool didFinishLaunching(ui::Window& window) override;
    void didBecomeActive() override;
    void willTerminate() override;
    void didRegisterForRemoteNotifications(const std::string& tokenText) override;
    void didFailToRegisterForRemoteNotifications(const std::string& error) override;
    void didReceiveRemoteNotification(const std::string& payloadJSON) override;
    // A push message while the app runs: an alert "Zarnet百宝袋" with its text and "OK".
    static void showRemoteNotification(const nlohmann::json& payload);

    void QuovisNAVTopController() override;
    void QuovisNAVdidSelectItem(int tabIndex) override;

    // The launch alert for a database that cannot be used (damaged, not openable, read-only)
    // or only read (on a full disk).
    static std::string databaseProblemMessage(DatabaseProblem problem);

    int automationTabSet() const override;
    int automationTabSelected() const override;
    // The quick-registration or login panel open on the welcome screen.
    std::vector<Overlay> automationOverlays() const override;
    // `record ...` (RecordCommands).
    std::optional<nlohmann::ordered_json> automationCommand(const std::string& name, const std::vector<std::string>& arguments) override;

    std::shared_ptr<ui::Window> window() const { return m_window.lock(); }
    const std::shared_ptr<QuovisNAV>& quovis_main() const { return m_quovis_main; }
    // The welcome screen while it covers the shell; none once it is closed.
    const std::shared_ptr<HomeView>& FastRegController() const { return m_FastRegController; }

private:
    // Sees through a registration an earlier run left unfinished.
    void resumeRegistration();
    VelnorBabyLiteAppDelegate() = default;
    void showWelcomeScreen();
    void showDatabaseProblem(DatabaseProblem problem);

    std::weak_ptr<ui::Window> m_window;
    std::shared_ptr<QuovisNAV> m_quovis_main;
    std::shared_ptr<HomeView> m_FastRegController;
};
