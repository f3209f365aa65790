#pragma once

#include <string>
#include <string_view>

namespace velnor::test {

// A bare TCP connection to a loopback port, from a chosen loopback source address (any of
// 127.0.0.0/8), for requests no HTTP client library would send: trickled heads, chunked
// and compressed bodies, many half-open connections.
class RawConnection {
public:
    RawConnection(int port, const std::string& sourceIp = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return m_fd >= 0; }
    // False once the server closed or reset the connection.
    bool send(std::string_view bytes);
    // Everything the server sends until it closes, or until timeoutMs without a byte.
    std::string readUntilClosed(int timeoutMs);
    // One whole answer (head and Content-Length body); empty when none came in timeoutMs.
    std::string readAnswer(int timeoutMs);
    // True when the server closes (or resets) the connection within timeoutMs.
    bool closedByServer(int timeoutMs);

private:
    int m_fd = -1;
    std::string m_received;
};

}
