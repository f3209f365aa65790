/*
 * Drives one TCP socket by hand, so that a test decides which bytes go out and when. The
 * constructor binds the source address and connects; a failure leaves the descriptor at -1, which
 * connected() reports. The three reading methods share m_received, so bytes that one call took in
 * but did not hand out are there for the next.
 */
#include "tests/backend/RawConnection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velnor::test {

namespace {

// Port 0, used for the source, lets the kernel pick a free one.
sockaddr_in loopback(const std::string& ip, int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, ip.c_str(), &address.sin_addr);
    return address;
}

}

RawConnection::RawConnection(int port, const std::string& sourceIp)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in source = loopback(sourceIp, 0);
    sockaddr_in target = loopback("127.0.0.1", port);
    // The bind has to come before the connect, or the kernel would choose the source address
    // itself.
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0
        || ::connect(m_fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

RawConnection::~RawConnection()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RawConnection::send(std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; SIGPIPE would
        // end the test process.
        ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // The kernel may take only part of the bytes, so the loop goes on with the rest.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string RawConnection::readUntilClosed(int timeoutMs)
{
    for (;;) {
        // The timeout starts anew on each pass: it limits the silence between bytes, not the whole
        // read.
        pollfd p {m_fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            break;
        char buffer[65536];
        ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        m_received.append(buffer, static_cast<size_t>(n));
    }
    return std::move(m_received);
}

std::string RawConnection::readAnswer(int timeoutMs)
{
    // Here the deadline covers the whole answer, however slowly it trickles in.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        size_t headEnd = m_received.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            size_t length = 0;
            // The name counts only inside the head, since a body may contain the same text.
            // Without it the body is taken as empty. The 16 skips the name, colon and space.
            size_t at = m_received.find("Content-Length: ");
            if (at != std::string::npos && at < headEnd)
                length = std::stoul(m_received.substr(at + 16));
            // With the head's end found at 80 and a length of 5, the answer is 89 bytes.
            if (m_received.size() >= headEnd + 4 + length) {
                std::string answer = m_received.substr(0, headEnd + 4 + length);
                // Bytes past this answer belong to the next one and stay in the buffer.
                m_received.erase(0, answer.size());
                return answer;
            }
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p {m_fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return {};
        char buffer[65536];
        ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return {};
        m_received.append(buffer, static_cast<size_t>(n));
    }
}

bool RawConnection::closedByServer(int timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p {m_fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[4096];
        ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        // Zero is an orderly close and a negative result an error such as a reset; data that comes
        // first is kept and the wait goes on.
        if (n <= 0)
            return true;
        m_received.append(buffer, static_cast<size_t>(n));
    }
}

}
