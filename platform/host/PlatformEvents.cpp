#include "platform/host/PlatformEvents.h"

#include <functional> // FIXME: ui/Window.h uses std::function without including it

#include "platform/services/PushToken.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <nlohmann/json.hpp>

namespace platform::host {

namespace {

CommandResult notAvailable(const std::string& command)
{
    return CommandResult::failure(command + ": not available");
}

}

PlatformEvents::PlatformEvents(std::weak_ptr<ui::Application> app, std::weak_ptr<ui::Window> window)
    : m_app(std::move(app))
    , m_window(std::move(window))
{
}

std::shared_ptr<ui::Application> PlatformEvents::application(const char* command, CommandResult& failure) const
{
    auto app = m_app.lock();
    if (!app)
        failure = CommandResult::failure(std::string(command) + ": the app is not running");
    return app;
}

CommandResult PlatformEvents::becomeActive()
{
    CommandResult result;
    if (auto app = application("event become-active", result))
        app->didBecomeActive();
    return result;
}

CommandResult PlatformEvents::push(const std::string& payloadJSON)
{
    nlohmann::json payload = nlohmann::json::parse(payloadJSON, nullptr, false);
    if (payload.is_discarded() || !payload.is_object())
        return CommandResult::failure("event push: the payload is not a JSON object: " + payloadJSON);
    if (!payload.contains("aps") || !payload["aps"].is_object())
        return CommandResult::failure("event push: the payload has no \"aps\" object");
    CommandResult result;
    if (auto app = application("event push", result))
        app->didReceiveRemoteNotification(payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return result;
}

CommandResult PlatformEvents::token(const std::string& hex)
{
    auto parsed = PushToken::parse(hex);
    if (!parsed)
        return CommandResult::failure("event token: \"" + hex + "\" is not a device token (64 hex digits)");
    CommandResult result;
    if (auto app = application("event token", result))
        app->didRegisterForRemoteNotifications(parsed->hex());
    return result;
}

CommandResult PlatformEvents::tokenFailure()
{
    CommandResult result;
    if (auto app = application("event token-failure", result))
        app->didFailToRegisterForRemoteNotifications("no valid push service entitlement for this application");
    return result;
}

CommandResult PlatformEvents::shake()
{
    CommandResult result;
    if (auto app = application("event shake", result))
        app->didShake();
    return result;
}

CommandResult PlatformEvents::pickPhoto(const std::filesystem::path&)
{
    return notAvailable("pick-photo");
}

CommandResult PlatformEvents::cancelPhotoPicker()
{
    return notAvailable("pick-photo");
}

CommandResult PlatformEvents::pickContact(const std::string&, const std::string&)
{
    return notAvailable("pick-contact");
}

CommandResult PlatformEvents::cancelContactPicker()
{
    return notAvailable("pick-contact");
}

CommandResult PlatformEvents::mailResult(const std::string&)
{
    return notAvailable("mail");
}

CommandResult PlatformEvents::setCameraAvailable(bool)
{
    return notAvailable("camera");
}

CommandResult PlatformEvents::pickDate(double)
{
    return notAvailable("pick-date");
}

CommandResult PlatformEvents::pickRow(int)
{
    return notAvailable("pick-row");
}

}
