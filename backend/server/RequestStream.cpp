#include "backend/server/RequestStream.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

namespace velnor::backend {

namespace {

// Deadlines are checked on the server's clock, so a socket wait is cut into short slices
// and the clock read again after each.
constexpr int kWaitSliceMillis = 100;

// Writes up to this size together are held for one send: an answer's head and a short body.
constexpr std::size_t kHeldBytes = 16 * 1024;

}

// The reception set since, so time the request already spent there counts towards the read
// deadline.
RequestStream::RequestStream(Connection& connection, const Clock& clock, const ConnectionLimits& limits, StalledWorkers& stalls)
    : m_connection(connection)
    , m_clock(clock)
    , m_limits(limits)
    , m_stalls(stalls)
    , m_readDeadline(connection.since + limits.requestMillis)
{
}

bool RequestStream::waitFor(short events, std::int64_t deadline) const
{
    // Taken once a whole slice passed without the client: from then on it stalls this worker.
    std::optional<StalledWorkers::Stall> stall;
    for (;;) {
        std::int64_t left = deadline - m_clock.millis();
        if (left <= 0)
            return false;
        pollfd one {m_connection.fd(), events, 0};
        // With 250 ms left and a silent client, the waits are 100, 100 and 50.
        int ready = ::poll(&one, 1, static_cast<int>(std::min<std::int64_t>(left, kWaitSliceMillis)));
        // An error or hang-up also counts as ready; the next recv or send reports it.
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
        // A Stall that tests false means the share is taken, and the wait is given up. One that
        // was granted is held until this function returns.
        if (ready == 0 && !stall && !stall.emplace(m_stalls))
            return false;
    }
}

bool RequestStream::is_readable() const
{
    if (m_connection.taken < m_connection.pending.size())
        return true;
    return waitFor(POLLIN, m_readDeadline);
}

bool RequestStream::is_writable() const
{
    // The answer's time starts with the first wait or write, not with the request; 0 marks it as
    // not started.
    if (m_writeDeadline == 0)
        m_writeDeadline = m_clock.millis() + m_limits.answerMillis;
    return waitFor(POLLOUT, m_writeDeadline);
}

ssize_t RequestStream::read(char* ptr, size_t size)
{
    if (m_broken)
        return -1;
    std::size_t budget = m_limits.headBytes + m_limits.bodyBytes;
    if (m_consumed >= budget) {
        m_broken = m_overBudget = true;
        return -1;
    }
    size = std::min(size, budget - m_consumed);
    if (m_connection.taken < m_connection.pending.size()) {
        std::size_t n = std::min(size, m_connection.pending.size() - m_connection.taken);
        std::memcpy(ptr, m_connection.pending.data() + m_connection.taken, n);
        m_connection.taken += n;
        m_consumed += n;
        return static_cast<ssize_t>(n);
    }
    // A client may wait for what is held (a 100 Continue) before it sends.
    if (!flush())
        return -1;
    for (;;) {
        ssize_t n = ::recv(m_connection.fd(), ptr, size, 0);
        if (n >= 0) {
            m_consumed += static_cast<std::size_t>(n);
            return n;
        }
        if (errno == EINTR)
            continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitFor(POLLIN, m_readDeadline)) {
            m_broken = true;
            return -1;
        }
    }
}

ssize_t RequestStream::write(const char* ptr, size_t size)
{
    if (m_held.size() + size <= kHeldBytes) {
        m_held.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    if (!flush())
        return -1;
    return send(ptr, size);
}

bool RequestStream::flush()
{
    std::size_t sent = 0;
    while (sent < m_held.size()) {
        ssize_t n = send(m_held.data() + sent, m_held.size() - sent);
        if (n < 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    m_held.clear();
    return true;
}

ssize_t RequestStream::send(const char* ptr, size_t size)
{
    if (m_writeDeadline == 0)
        m_writeDeadline = m_clock.millis() + m_limits.answerMillis;
    for (;;) {
        ssize_t n = ::send(m_connection.fd(), ptr, size, MSG_NOSIGNAL);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitFor(POLLOUT, m_writeDeadline)) {
            m_broken = true;
            return -1;
        }
    }
}

void RequestStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    ip = m_connection.remoteIp();
    port = m_connection.remotePort();
}

void RequestStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    ip = m_connection.localIp();
    port = m_connection.localPort();
}

}
