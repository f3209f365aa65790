#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace platform {

// The local end of the `velnor push` command: a Unix domain socket in the sandbox
// (Library/push.sock, mode 0600) that a running app listens on. The listener's thread (its
// own, joined when it stops) accepts one connection at a time, reads one JSON payload (up to maxPayloadBytes, the client
// closes its sending side), answers "ok" or "error <reason>" on one line, and posts the
// payload to the main RunLoop, where `deliver` runs (the host passes
// PushService::deliverPayloadText). Only connections from this user's processes are accepted.
// While a payload is being read and posted it counts as Workers activity, so `settle` waits
// for it; the idle listener does not.
//
// The host calls PushListener::start(...) at launch and keeps the result; dropping it
// stops the worker and removes the socket.
class PushListener {
public:
    using Deliver = std::function<void(const std::string& payload)>;

    static constexpr std::size_t maxPayloadBytes = 64 * 1024;

    // None when the socket cannot be made (path too long, another app already listens on
    // it, no rights); the reason is in `error`.
    static std::unique_ptr<PushListener> start(Deliver deliver, std::string* error = nullptr,
        const std::filesystem::path& socketPath = defaultSocketPath());
    static std::filesystem::path defaultSocketPath();

    ~PushListener();
    PushListener(const PushListener&) = delete;
    PushListener& operator=(const PushListener&) = delete;

    const std::filesystem::path& socketPath() const { return m_path; }
    // Stops accepting, waits for the worker and removes the socket file.
    void stop();

    struct Shared;

private:
    PushListener(std::filesystem::path path, std::shared_ptr<Shared> shared, std::thread thread);

    std::filesystem::path m_path;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

}
