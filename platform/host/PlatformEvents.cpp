/*
 * Carries simulated platform events and picker answers into the app and reports the outcome as a
 * command result. Push traffic takes two steps: a command hands its data to the push service, and
 * the callbacks set in the constructor pass what the service reports on to the app. Picker
 * commands first make sure that the picker in question is open or shown. App and window are held
 * weakly, so each use locks them first and has to cope with their being gone.
 */
#include "platform/host/PlatformEvents.h"

#include "platform/host/TopmostView.h"

#include "platform/services/Accelerometer.h"
#include "platform/services/ImagePicker.h"
#include "platform/services/MailComposer.h"
#include "platform/services/PeoplePicker.h"
#include "platform/services/PushService.h"
#include "platform/services/PushToken.h"
#include "platform/services/Services.h"
#include "platform/ui/Application.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Window.h"

#include <nlohmann/json.hpp>

namespace platform::host {

namespace {

// Puts the command in front of the service's reason; an empty reason reads "event push: refused".
CommandResult refused(const std::string& command, const std::string& error)
{
    return CommandResult::failure(command + ": " + (error.empty() ? std::string("refused") : error));
}

}

PlatformEvents::PlatformEvents(std::weak_ptr<ui::Application> app, std::weak_ptr<ui::Window> window, std::shared_ptr<Services> services)
    : m_app(std::move(app))
    , m_window(std::move(window))
    , m_services(std::move(services))
{
    // The callbacks capture a weak pointer to the app and not `this`, so they do not depend on
    // this object's lifetime and do not keep the app alive.
    auto& push = *m_services->push();
    std::weak_ptr<ui::Application> weak = m_app;
    // The platform hands the token over in its printed form; the app takes lower-case hex.
    push.onToken = [weak](const std::string& printed) {
        auto token = PushToken::parse(printed);
        // A token that does not parse is passed on as it came.
        if (auto a = weak.lock())
            a->didRegisterForRemoteNotifications(token ? token->hex() : printed);
    };
    push.onRegistrationFailure = [weak](const std::string& error) {
        if (auto a = weak.lock())
            a->didFailToRegisterForRemoteNotifications(error);
    };
    push.onPayload = [weak](const nlohmann::json& payload) {
        // Compact, with non-ASCII text left as UTF-8. The replace handler substitutes invalid
        // bytes; the default handler would throw on them.
        if (auto a = weak.lock())
            a->didReceiveRemoteNotification(payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    };
}

// Writes `failure` only when the app is gone, so callers can return that same result either way.
// The shared pointer keeps the app alive while the caller uses it.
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
    CommandResult result;
    // The payload callback drops a message silently once the app is gone; checking here turns that
    // into a reported failure.
    if (!application("event push", result))
        return result;
    std::string error;
    if (!m_services->push()->deliverPayloadText(payloadJSON, &error))
        return refused("event push", error);
    return result;
}

CommandResult PlatformEvents::token(const std::string& hex)
{
    CommandResult result;
    if (!application("event token", result))
        return result;
    // Only a check: the text is handed on as given, and the token callback converts it to the hex
    // form.
    if (!PushToken::parse(hex))
        return CommandResult::failure("event token: \"" + hex + "\" is not a device token (64 hex digits)");
    std::string error;
    if (!m_services->push()->deliverToken(hex, &error))
        return refused("event token", error);
    return result;
}

CommandResult PlatformEvents::tokenFailure()
{
    // A register under way fails instead of delivering its token; otherwise the app hears of
    // the failure now, as it would when the platform lost a registration made long ago.
    auto& push = *m_services->push();
    // No check for the app: if it is gone, the failure callback does nothing.
    if (push.state() == PushService::State::Registering)
        push.failNextRegistration();
    else
        push.deliverRegistrationFailure();
    return {};
}

CommandResult PlatformEvents::shake()
{
    CommandResult result;
    // Held across both calls, so nothing that reacts to the jolts can destroy the app before
    // didShake().
    auto app = application("event shake", result);
    if (!app)
        return result;
    // Screens that watch the accelerometer see the jolts; the app is told as well.
    m_services->accelerometer()->shake();
    app->didShake();
    return result;
}

CommandResult PlatformEvents::pickPhoto(const std::filesystem::path& path)
{
    auto& picker = *m_services->imagePicker();
    if (!picker.isPresented())
        return CommandResult::failure("pick-photo: no image picker is open");
    std::string error;
    // The camera takes a picture only when no path is given. With a path, the camera source goes
    // through choose() as well, and so does any other source even with an empty path.
    bool done = picker.source() == ImagePicker::Source::Camera && path.empty() ? picker.takePicture(&error) : picker.choose(path, &error);
    if (!done)
        return refused("pick-photo", error);
    return {};
}

// Shares the "pick-photo" prefix, so cancelling without an open picker reads the same as choosing
// without one.
CommandResult PlatformEvents::cancelPhotoPicker()
{
    auto& picker = *m_services->imagePicker();
    if (!picker.isPresented())
        return CommandResult::failure("pick-photo: no image picker is open");
    picker.cancel();
    return {};
}

CommandResult PlatformEvents::pickContact(const std::string& name, const std::string& phone)
{
    auto& picker = *m_services->peoplePicker();
    // Tested first, so a missing picker is told apart from a contact the picker turns down.
    if (!picker.isPresented())
        return CommandResult::failure("pick-contact: no address-book picker is open");
    std::string error;
    if (!picker.choose(name, phone, &error))
        return refused("pick-contact", error);
    return {};
}

CommandResult PlatformEvents::cancelContactPicker()
{
    auto& picker = *m_services->peoplePicker();
    if (!picker.isPresented())
        return CommandResult::failure("pick-contact: no address-book picker is open");
    picker.cancel();
    return {};
}

CommandResult PlatformEvents::mailResult(const std::string& name)
{
    // The name is checked before the composer is touched, so a misspelt one changes nothing.
    auto result = MailComposer::resultFromName(name);
    if (!result)
        return CommandResult::failure("mail: \"" + name + "\" is not sent, failed, cancelled or saved");
    // Without an open composer the result waits for the next one.
    m_services->mail()->finish(*result);
    return {};
}

CommandResult PlatformEvents::setCameraAvailable(bool available)
{
    // Needs neither a running app nor an open picker.
    m_services->imagePicker()->setCameraAvailable(available);
    return {};
}

CommandResult PlatformEvents::pickDate(double epochSeconds)
{
    auto window = m_window.lock();
    // A window that is gone and a window without a date picker end in the same failure.
    auto picker = window ? TopmostView::ofType<ui::DatePicker>(*window) : nullptr;
    if (!picker)
        return CommandResult::failure("pick-date: no date picker is shown");
    // Either switch being off refuses the command, so it cannot change a picker that is closed to
    // the user.
    if (!picker->isEnabled() || !picker->isUserInteractionEnabled())
        return CommandResult::failure("pick-date: the date picker is disabled");
    picker->pickDate(epochSeconds);
    return {};
}

CommandResult PlatformEvents::pickRow(int row)
{
    auto window = m_window.lock();
    auto picker = window ? TopmostView::ofType<ui::PickerView>(*window) : nullptr;
    if (!picker)
        return CommandResult::failure("pick-row: no picker view is shown");
    if (!picker->isEnabled() || !picker->isUserInteractionEnabled())
        return CommandResult::failure("pick-row: the picker view is disabled");
    // Only component 0 can be picked, and the count in the message is for that component: row 5 of
    // 3 gives "no row 5 (the picker has 3)".
    if (!picker->pickRow(row, 0))
        return CommandResult::failure("pick-row: no row " + std::to_string(row) + " (the picker has "
            + std::to_string(picker->numberOfRows(0)) + ")");
    return {};
}

}
