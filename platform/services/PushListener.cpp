#include "platform/services/PushListener.h"

#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Workers.h"
#include "platform/services/PushService.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

struct PushListener::Shared {
    int listenFd = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    Deliver deliver;

    ~Shared()
    {
        for (int fd : { listenFd, wakeRead, wakeWrite })
            if (fd >= 0)
                ::close(fd);
    }
};

namespace {

// A client gets this long to send its payload before the listener gives up on it, so a
// stalled client cannot keep the others waiting.
constexpr auto clientDeadline = std::chrono::seconds(3);

bool makeAddress(const fs::path& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

void setError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

// Whether an app already answers on the socket file.
bool someoneListens(const sockaddr_un& address)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answered;
}

bool peerIsThisUser(int fd)
{
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

void answer(int fd, const std::string& line)
{
    std::string text = line + "\n";
    // The client may already be gone; a failed answer only loses the answer.
    (void)!::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
}

// Reads one payload up to the client's end of sending. Empty with a reason on failure.
bool readPayload(int fd, std::string& payload, std::string& reason)
{
    char buffer[4096];
    auto deadline = std::chrono::steady_clock::now() + clientDeadline;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd p { fd, POLLIN, 0 };
        int ready = left > 0 ? ::poll(&p, 1, static_cast<int>(left)) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            reason = "the payload did not arrive in time";
            return false;
        }
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            reason = std::string("reading the payload failed: ") + std::strerror(errno);
            return false;
        }
        if (n == 0)
            return true;
        if (payload.size() + static_cast<std::size_t>(n) > PushListener::maxPayloadBytes) {
            reason = "the payload is larger than " + std::to_string(PushListener::maxPayloadBytes) + " bytes";
            return false;
        }
        payload.append(buffer, static_cast<std::size_t>(n));
    }
}

void serveClient(int fd, const std::shared_ptr<PushListener::Shared>& shared)
{
    if (!peerIsThisUser(fd)) {
        Log::error("push: refused a connection from another user");
        answer(fd, "error only the user running the app may send it push messages");
        return;
    }
    std::string payload;
    std::string reason;
    if (!readPayload(fd, payload, reason) || !PushService::isValidPayloadText(payload, &reason)) {
        answer(fd, "error " + reason);
        return;
    }
    answer(fd, "ok");
    std::weak_ptr<PushListener::Shared> weak = shared;
    RunLoop::main().post([weak, payload = std::move(payload)] {
        if (auto s = weak.lock(); s && s->deliver)
            s->deliver(payload);
    });
}

void acceptLoop(const std::shared_ptr<PushListener::Shared>& shared)
{
    for (;;) {
        pollfd fds[2] = { { shared->listenFd, POLLIN, 0 }, { shared->wakeRead, POLLIN, 0 } };
        int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        int client = ::accept4(shared->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // A payload on its way is work in flight: `settle` waits for it to reach the main loop.
        Workers::beginActivity();
        serveClient(client, shared);
        ::close(client);
        Workers::endActivity();
    }
}

}

fs::path PushListener::defaultSocketPath()
{
    return Paths::library() / "push.sock";
}

std::unique_ptr<PushListener> PushListener::start(Deliver deliver, std::string* error, const fs::path& socketPath)
{
    sockaddr_un address;
    fs::path staging = socketPath;
    staging += "." + std::to_string(::getpid());
    sockaddr_un stagingAddress;
    if (!makeAddress(socketPath, address) || !makeAddress(staging, stagingAddress)) {
        setError(error, "the push socket path " + socketPath.string() + " is too long for a Unix socket; use a shorter --home");
        return nullptr;
    }
    std::error_code ec;
    fs::create_directories(socketPath.parent_path(), ec);

    struct stat existing {};
    if (::lstat(socketPath.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) {
            setError(error, socketPath.string() + " exists and is not a socket; it is left alone");
            return nullptr;
        }
        if (someoneListens(address)) {
            setError(error, "another app already listens for push messages on " + socketPath.string());
            return nullptr;
        }
        // Left behind by an app that ended without cleaning up.
        ::unlink(socketPath.c_str());
    }

    auto shared = std::make_shared<Shared>();
    shared->deliver = std::move(deliver);
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        setError(error, std::string("push: ") + std::strerror(errno));
        return nullptr;
    }
    shared->wakeRead = wake[0];
    shared->wakeWrite = wake[1];
    shared->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (shared->listenFd < 0) {
        setError(error, std::string("push: ") + std::strerror(errno));
        return nullptr;
    }
    // Bound under a private name, restricted to the owner, and only then put in place, so
    // the socket is never reachable with wider rights.
    ::unlink(staging.c_str());
    if (::bind(shared->listenFd, reinterpret_cast<const sockaddr*>(&stagingAddress), sizeof stagingAddress) != 0
        || ::chmod(staging.c_str(), 0600) != 0
        || ::listen(shared->listenFd, 8) != 0
        || ::rename(staging.c_str(), socketPath.c_str()) != 0) {
        setError(error, "the push socket " + socketPath.string() + " cannot be made: " + std::strerror(errno));
        ::unlink(staging.c_str());
        return nullptr;
    }

    // The listener's own thread, joined by stop(): an idle listener is not work in flight, so
    // it is not one of the Workers that `settle` and joinAll() wait for.
    std::thread thread([shared] { acceptLoop(shared); });
    return std::unique_ptr<PushListener>(new PushListener(socketPath, shared, std::move(thread)));
}

PushListener::PushListener(fs::path path, std::shared_ptr<Shared> shared, std::thread thread)
    : m_path(std::move(path))
    , m_shared(std::move(shared))
    , m_thread(std::move(thread))
{
}

PushListener::~PushListener()
{
    stop();
}

void PushListener::stop()
{
    if (!m_shared)
        return;
    char byte = 1;
    (void)!::write(m_shared->wakeWrite, &byte, 1);
    if (m_thread.joinable())
        m_thread.join();
    // Payloads already posted find no receiver once the listener is stopped.
    m_shared->deliver = nullptr;
    struct stat st {};
    if (::lstat(m_path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
        ::unlink(m_path.c_str());
    m_shared.reset();
}

}
