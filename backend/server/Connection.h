#pragma once

#include <cstdint>
#include <string>

namespace velnor::backend {

// One accepted client connection: its socket (non-blocking, closed with the connection),
// the peer, and the bytes read ahead of the request being handled.
class Connection {
public:
    explicit Connection(int fd);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int fd() const { return m_fd; }
    const std::string& remoteIp() const { return m_remoteIp; }
    int remotePort() const { return m_remotePort; }
    const std::string& localIp() const { return m_localIp; }
    int localPort() const { return m_localPort; }

    // Bytes received and not yet taken by a request; read() takes them from the front.
    std::string pending;
    std::size_t taken = 0;
    void dropTaken();

    // Since when the connection waits: idle since its last answer, or, once a byte of the next
    // request came, since that byte.
    std::int64_t since = 0;
    bool receiving = false;
    bool headComplete = false;

private:
    int m_fd;
    std::string m_remoteIp;
    int m_remotePort = 0;
    std::string m_localIp;
    int m_localPort = 0;
};

}
