#pragma once

#include "backend/server/Clock.h"
#include "backend/server/Connection.h"
#include "backend/server/ConnectionLimits.h"
#include "backend/server/StalledWorkers.h"

#include <httplib.h>

namespace velnor::backend {

// The stream one request is read from and its answer written to: first the bytes the
// reception already holds, then the socket. Reading stops at the request's deadline and
// at its byte budget (the head and the body, chunked or not), writing at the answer's
// deadline; either makes the stream broken, and a broken stream's connection is closed. A
// client that keeps the worker waiting while the share of stalled workers is taken is dropped.
// Small writes are held and sent together (the library writes an answer's head and body
// apart, which would cost a packet and a wake-up of the client each): they go out at flush(),
// before any read, and as soon as a larger write comes.
class RequestStream : public httplib::Stream {
public:
    RequestStream(Connection& connection, const Clock& clock, const ConnectionLimits& limits, StalledWorkers& stalls);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_connection.fd(); }

    // Sends what is held; false when the connection broke.
    bool flush();
    bool broken() const { return m_broken; }
    // The request took more bytes than a head and a body may have.
    bool overBudget() const { return m_overBudget; }
    // Closes the connection after this answer even though the request could keep it.
    void closeAfterAnswer() { m_broken = true; }

private:
    // Waits until the socket is ready for events or the deadline passes; false at the deadline,
    // and at once when the client makes this worker wait while others already wait on theirs.
    bool waitFor(short events, std::int64_t deadline) const;
    // One send (or a wait and a send), as much as the socket takes; -1 when the stream broke.
    ssize_t send(const char* ptr, size_t size);

    Connection& m_connection;
    const Clock& m_clock;
    const ConnectionLimits& m_limits;
    StalledWorkers& m_stalls;
    std::int64_t m_readDeadline;
    mutable std::int64_t m_writeDeadline = 0;
    std::size_t m_consumed = 0;
    std::string m_held;
    bool m_broken = false;
    bool m_overBudget = false;
};

}
