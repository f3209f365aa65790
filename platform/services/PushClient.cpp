/*
 * Sends one push payload to a running app over a Unix domain socket and reports the answer.
 * runCommand() parses the arguments, chooses the socket path and turns the result of send() into
 * an exit status. send() checks the payload locally, connects, writes everything, closes its
 * sending side and waits for a one-line reply.
 */
#include "platform/services/PushClient.h"

#include "platform/base/Paths.h"
#include "platform/services/PushListener.h"
#include "platform/services/PushService.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Applies to each poll in readAnswer(), not to the whole answer, so the wait starts again whenever
// bytes arrive.
constexpr int answerMillis = 5000;

void setError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

// One send() may take only part of the data, so the loop resumes at the offset reached.
// MSG_NOSIGNAL makes a vanished peer an error return instead of a SIGPIPE that would end the
// process.
bool sendAll(int fd, const std::string& data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Stops at a newline, at the size limit, on a timeout or when the peer closes. Returns the text
// before the newline ("ok\n" gives "ok"), or whatever arrived if there was none.
std::string readAnswer(int fd)
{
    std::string answer;
    char buffer[512];
    while (answer.find('\n') == std::string::npos && answer.size() < 4096) {
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, answerMillis) <= 0)
            break;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    if (auto end = answer.find('\n'); end != std::string::npos)
        answer.resize(end);
    return answer;
}

}

bool PushClient::send(const fs::path& socketPath, const std::string& payload, std::string* error)
{
    // Refused here already, so that a typing mistake gets its reason without a running app.
    if (!PushService::isValidPayloadText(payload, error))
        return false;
    if (payload.size() > PushListener::maxPayloadBytes) {
        setError(error, "the payload is larger than " + std::to_string(PushListener::maxPayloadBytes) + " bytes");
        return false;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Equality is refused too, because the terminating null must fit: with a 108-byte sun_path the
    // longest path is 107 bytes. The copy below relies on this when it takes size + 1 bytes.
    if (socketPath.native().size() >= sizeof address.sun_path) {
        setError(error, "the push socket path " + socketPath.string() + " is too long for a Unix socket");
        return false;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.native().size() + 1);

    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        setError(error, std::strerror(errno));
        return false;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        setError(error, "no running app listens on " + socketPath.string() + " (" + std::strerror(errno) + ")");
        ::close(fd);
        return false;
    }
    // The listener reads until end of input, so this half-close marks the payload as complete; a
    // full close would also lose the reply.
    bool sent = sendAll(fd, payload) && ::shutdown(fd, SHUT_WR) == 0;
    std::string answer = sent ? readAnswer(fd) : std::string();
    ::close(fd);
    if (answer == "ok")
        return true;
    // A prefix test; the six characters of "error " are dropped so the caller sees only the
    // listener's reason.
    if (answer.rfind("error ", 0) == 0)
        setError(error, answer.substr(6));
    else
        setError(error, sent ? "the app gave no answer" : "the payload could not be sent");
    return false;
}

int PushClient::runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::optional<fs::path> home;
    std::optional<std::string> payload;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A trailing --home without a value fails this test and, since it starts with a dash, ends
        // in the usage branch. So does a second payload.
        if (a == "--home" && i + 1 < args.size()) {
            home = args[++i];
        } else if (a.rfind("--home=", 0) == 0) {
            home = a.substr(7);
        } else if (!payload && (a.empty() || a[0] != '-' || a == "-")) {
            payload = a;
        } else {
            payload.reset();
            break;
        }
    }
    // An empty string counts as a payload here; send() then rejects it as not JSON, giving status
    // 1 rather than 2.
    if (!payload) {
        err << "usage: velnor push [--home DIR] '{\"aps\":{\"alert\":\"...\"}}'\n";
        return 2;
    }
    fs::path socketPath;
    if (home) {
        socketPath = *home / "Library" / "push.sock";
    } else {
        // The same sandbox the app picks: VELNOR_HOME, else the XDG data folder.
        socketPath = PushListener::defaultSocketPath();
    }
    std::string error;
    if (!send(socketPath, *payload, &error)) {
        err << "velnor push: " << error << "\n";
        return 1;
    }
    out << "push delivered\n";
    return 0;
}

}
