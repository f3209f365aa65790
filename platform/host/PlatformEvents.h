#pragma once

#include "platform/host/CommandResult.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform {
class Services;
}

namespace ui {
class Application;
class Window;
}

namespace platform::host {

// The platform's side of the app: life-cycle and push events, the shake, and the answers
// of the pickers and composers the app opens. Both hosts send them from here: the window
// from its menu keys, the headless host from automation commands. Main thread only.
// Construction connects the push service's token, failure and payload receivers to the app.
class PlatformEvents {
public:
    PlatformEvents(std::weak_ptr<ui::Application> app, std::weak_ptr<ui::Window> window, std::shared_ptr<Services> services);

    Services& services() { return *m_services; }

    CommandResult becomeActive();
    // A push message: a JSON object with an "aps" object (its "alert" is the text shown).
    CommandResult push(const std::string& payloadJSON);
    // The device token arrived (64 hex digits, or the printed form "<xxxxxxxx ...>").
    CommandResult token(const std::string& hex);
    CommandResult tokenFailure();
    CommandResult shake();

    CommandResult pickPhoto(const std::filesystem::path& path);
    CommandResult cancelPhotoPicker();
    CommandResult pickContact(const std::string& name, const std::string& phone);
    CommandResult cancelContactPicker();
    // "sent", "failed", "cancelled" or "saved".
    CommandResult mailResult(const std::string& result);
    CommandResult setCameraAvailable(bool available);
    // The visible date picker (local time) and picker view.
    CommandResult pickDate(double epochSeconds);
    CommandResult pickRow(int row);

private:
    std::shared_ptr<ui::Application> application(const char* command, CommandResult& failure) const;

    std::weak_ptr<ui::Application> m_app;
    std::weak_ptr<ui::Window> m_window;
    std::shared_ptr<Services> m_services;
};

}
