/*
 * Runs push registration inside the process and passes tokens, failures and payloads to callbacks.
 * registerForTypes() schedules completeRegistration() on the main run loop, which reports a token
 * or a stored failure. m_generation ties a scheduled completion to its request: registering again,
 * unregistering or a delivered failure raises it, and older completions then do nothing. Payloads
 * given as text or as JSON both pass isValidPayload() before onPayload runs.
 */
#include "platform/services/PushService.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"

namespace platform {

std::shared_ptr<PushService> PushService::create()
{
    return std::shared_ptr<PushService>(new PushService());
}

void PushService::registerForTypes(unsigned types)
{
    m_types = types;
    m_state = State::Registering;
    unsigned generation = ++m_generation;
    // The weak pointer lets the service be destroyed before the delay ends. weak_from_this() needs
    // shared ownership, which create() provides.
    RunLoop::main().after(deliveryDelay, [weak = weak_from_this(), generation] {
        if (auto self = weak.lock())
            self->completeRegistration(generation);
    });
}

void PushService::unregister()
{
    // A token still on its way after an unregister is not delivered.
    ++m_generation;
    m_types = None;
    m_state = State::Unregistered;
}

// A token set by deliverToken() takes precedence and outlasts unregister(), which leaves m_token
// alone.
PushToken PushService::token() const
{
    return m_token ? *m_token : PushToken::forSandbox();
}

void PushService::completeRegistration(unsigned generation)
{
    // The state test is needed as well: deliverToken() and failNextRegistration() can settle a
    // registration without raising the generation, and the timer still fires afterwards.
    if (generation != m_generation || m_state != State::Registering)
        return;
    if (m_failure) {
        // Taken out before the callback, so the failure hits one registration and the receiver may
        // register again at once.
        std::string error = *m_failure;
        m_failure.reset();
        m_state = State::Failed;
        Log::info("push registration failed: " + error);
        if (onRegistrationFailure)
            onRegistrationFailure(error);
        return;
    }
    m_state = State::Registered;
    std::string printed = token().printed();
    if (onToken)
        onToken(printed);
}

bool PushService::isValidPayload(const nlohmann::json& payload, std::string* error)
{
    // The order matters: operator[] on a const object requires the key to exist. {"aps":{}}
    // passes, {"aps":"hi"} does not.
    if (payload.is_object() && payload.contains("aps") && payload["aps"].is_object())
        return true;
    if (error)
        *error = "the push payload must be a JSON object with an \"aps\" dictionary";
    return false;
}

bool PushService::isValidPayloadText(const std::string& jsonText, std::string* error)
{
    // The false argument turns parse exceptions off; malformed text yields a discarded value
    // instead.
    nlohmann::json payload = nlohmann::json::parse(jsonText, nullptr, false);
    if (payload.is_discarded()) {
        if (error)
            *error = "the push payload is not JSON";
        return false;
    }
    return isValidPayload(payload, error);
}

bool PushService::deliverPayloadText(const std::string& jsonText, std::string* error)
{
    nlohmann::json payload = nlohmann::json::parse(jsonText, nullptr, false);
    if (payload.is_discarded()) {
        if (error)
            *error = "the push payload is not JSON";
        return false;
    }
    return deliverPayload(payload, error);
}

bool PushService::deliverPayload(const nlohmann::json& payload, std::string* error)
{
    if (!isValidPayload(payload, error))
        return false;
    // Without a receiver a valid payload is dropped, yet the result is still true.
    if (onPayload)
        onPayload(payload);
    return true;
}

bool PushService::deliverToken(const std::string& text, std::string* error)
{
    auto token = PushToken::parse(text);
    if (!token) {
        if (error)
            *error = "a token is 64 hex digits";
        return false;
    }
    // Needs no registration under way; the state becomes Registered from any other.
    m_token = token;
    m_state = State::Registered;
    if (onToken)
        onToken(token->printed());
    return true;
}

void PushService::failNextRegistration(std::string reason)
{
    // With no registration under way, the reason waits for the next one.
    m_failure = std::move(reason);
    if (m_state == State::Registering) {
        // A register already under way fails now rather than delivering its token.
        completeRegistration(m_generation);
    }
}

void PushService::deliverRegistrationFailure(const std::string& error)
{
    // A register still under way ends with this failure instead of its token.
    ++m_generation;
    // Drops a queued failure too, so the next registration does not fail because of it.
    m_failure.reset();
    m_state = State::Failed;
    Log::info("push registration failed: " + error);
    if (onRegistrationFailure)
        onRegistrationFailure(error);
}

}
