#pragma once

#include "platform/services/PushToken.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The push message service of this machine.
//
// The app calls registerForTypes(PushType::Sound | PushType::Alert) or unregister(), and sets
// the three receivers. Shortly after a register (0.2 s on the main RunLoop) the token of the
// sandbox arrives at onToken in its printed form, or, when the host armed a failure, the
// error arrives at onRegistrationFailure instead.
//
// The host calls:
//   deliverPayloadText(json)  a push message from the menu, the automation's `event push
//                             JSON` or the local `velnor push` command (via PushListener);
//   deliverToken(text)        the automation's `event token HEX`;
//   failNextRegistration()    the host's failure toggle: the next register fails (when one
//                             is under way it fails at once);
//   deliverRegistrationFailure(error)  a failure delivered right away (`event
//                             token-failure` when the app registered long ago).
// Everything runs on the main thread.
class PushService : public std::enable_shared_from_this<PushService> {
public:
    static std::shared_ptr<PushService> create();

    // The platform's type flags; register with Sound | Alert (6).
    enum PushType : unsigned {
        None = 0,
        Badge = 1,
        Sound = 2,
        Alert = 4,
    };
    enum class State {
        Unregistered,
        Registering,
        Registered,
        Failed,
    };

    std::function<void(const std::string& printedToken)> onToken;
    std::function<void(const std::string& error)> onRegistrationFailure;
    // A dictionary with "aps" -> "alert".
    std::function<void(const nlohmann::json& payload)> onPayload;

    void registerForTypes(unsigned types);
    void unregister();
    State state() const { return m_state; }
    unsigned types() const { return m_types; }

    // The token a register delivers: the sandbox's own unless the host set one.
    PushToken token() const;

    // Delivers a payload to onPayload. Text that is not a JSON object, or an object without
    // "aps" as an object, is refused with the reason in `error` and reaches nobody.
    bool deliverPayloadText(const std::string& jsonText, std::string* error = nullptr);
    bool deliverPayload(const nlohmann::json& payload, std::string* error = nullptr);
    // Sets the token (64 hex digits or the printed form) and delivers it to onToken.
    bool deliverToken(const std::string& text, std::string* error = nullptr);
    // Whether a payload has the shape the app reads: an object with an "aps" dictionary.
    static bool isValidPayload(const nlohmann::json& payload, std::string* error = nullptr);
    static bool isValidPayloadText(const std::string& jsonText, std::string* error = nullptr);

    void failNextRegistration(std::string reason = defaultFailure);
    void deliverRegistrationFailure(const std::string& error = defaultFailure);

    static constexpr const char* defaultFailure = "no valid push service entitlement for this application";

    // Seconds from a register to its token or failure.
    static constexpr double deliveryDelay = 0.2;

private:
    PushService() = default;
    void completeRegistration(unsigned generation);

    State m_state = State::Unregistered;
    unsigned m_types = None;
    unsigned m_generation = 0;
    std::optional<PushToken> m_token;
    std::optional<std::string> m_failure;
};

}
