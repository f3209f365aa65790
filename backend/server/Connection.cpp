/*
 * Owns one accepted socket: the constructor makes it non-blocking and records the addresses of
 * both ends as text, and the destructor shuts it down and closes it.
 */
#include "backend/server/Connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velnor::backend {

namespace {

// For a family other than IPv4 and IPv6, ip becomes empty and port keeps its value.
void addressOf(const sockaddr_storage& address, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

}

Connection::Connection(int fd)
    : m_fd(fd)
{
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    if (::getpeername(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        addressOf(address, m_remoteIp, m_remotePort);
    // getpeername overwrites length with the size of the address it found, so the full buffer size
    // is set again.
    length = sizeof address;
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        addressOf(address, m_localIp, m_localPort);
}

Connection::~Connection()
{
    ::shutdown(m_fd, SHUT_RDWR);
    ::close(m_fd);
}

// taken is an offset into pending, so both change together: with 10 bytes held and 4 taken, 6
// remain and the offset is 0.
void Connection::dropTaken()
{
    pending.erase(0, taken);
    taken = 0;
}

}
