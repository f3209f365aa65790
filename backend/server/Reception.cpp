/*
 * Keeps client connections in an epoll set until a whole request has arrived, then passes them to
 * workers. A connection enters through admit and sits in m_waiting; the loop thread reads its
 * bytes and hands it over, and serveOne answers and puts it back or lets it go. One mutex guards
 * the map, the counts and the running flag, and is not held while a request is served. A
 * connection belongs either to m_waiting or to one worker, and the private helpers that move it
 * between the two expect the mutex to be held.
 */
#include "backend/server/Reception.h"

#include "backend/server/Log.h"
#include "backend/server/RequestScan.h"

#include <cerrno>
#include <string_view>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velnor::backend {

namespace {

// The longest epoll_wait sleeps, so deadlines are checked even when no socket stirs; a connection
// may outlive its limit by about this much.
constexpr int kTickMillis = 100;
constexpr size_t kReadChunk = 64 * 1024;
// How long a worker that has answered waits for the same client's next request.
constexpr int kLingerMillis = 2;

// A head past its bounds is told so before its connection closes. The send never waits: a
// client that reads nothing sees only the close.
void refuseHead(const Connection& connection)
{
    constexpr std::string_view kAnswer =
        "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    // The callers hold the mutex, so a blocking send would stall the whole reception. MSG_NOSIGNAL
    // keeps a client that has gone from raising SIGPIPE.
    [[maybe_unused]] auto sent = ::send(connection.fd(), kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    Log::info("refused a request: its head is past its bounds");
}

}

Reception::Reception(const Clock& clock, const ConnectionLimits& limits, Dispatch dispatch, Serve serve)
    : m_clock(clock)
    , m_limits(limits)
    , m_dispatch(std::move(dispatch))
    , m_serve(std::move(serve))
    , m_epoll(::epoll_create1(EPOLL_CLOEXEC))
    , m_wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    // The eventfd sits in the same epoll set as the clients, so that stop can end a running
    // epoll_wait by writing to it.
    epoll_event event {};
    event.events = EPOLLIN;
    event.data.fd = m_wake;
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event);
}

Reception::~Reception()
{
    // The loop thread uses both descriptors, so it must have ended before they close.
    stop();
    ::close(m_wake);
    ::close(m_epoll);
}

void Reception::start()
{
    std::lock_guard lock(m_mutex);
    // A second start does nothing. After stop has joined the thread, start works again.
    if (m_running || m_thread.joinable())
        return;
    m_running = true;
    m_thread = std::thread([this] { loop(); });
}

// The lock is let go before the join because the loop needs it to see that m_running is false;
// holding it would deadlock. Connections with a worker are not in m_waiting: serveOne sees the
// flag and releases them.
void Reception::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_running = false;
    }
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(m_wake, &one, sizeof one);
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    while (!m_waiting.empty()) {
        auto connection = std::move(m_waiting.begin()->second);
        m_waiting.erase(m_waiting.begin());
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection->fd(), nullptr);
        release(std::move(connection));
    }
}

bool Reception::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

// open also covers connections handed to workers, so open minus waiting is the number queued for a
// worker or being served.
Reception::Counts Reception::counts() const
{
    std::lock_guard lock(m_mutex);
    Counts counts;
    counts.open = m_open;
    counts.waiting = m_waiting.size();
    for (const auto& [fd, connection] : m_waiting)
        counts.receiving += connection->receiving ? 1 : 0;
    return counts;
}

void Reception::admit(int fd)
{
    // The Connection owns the socket from here on, so the early returns below need no cleanup.
    auto connection = std::make_unique<Connection>(fd);
    std::lock_guard lock(m_mutex);
    if (!m_running)
        return;
    // The address is checked before room is made, so a client over its share cannot cost someone
    // else an idle connection.
    auto share = m_perAddress.find(connection->remoteIp());
    if (share != m_perAddress.end() && share->second >= m_limits.maxPerAddress) {
        Log::info("refused a connection: its address has " + std::to_string(share->second) + " open");
        return;
    }
    if (m_open >= m_limits.maxConnections && !dropLongestIdle()) {
        Log::info("refused a connection: all " + std::to_string(m_open) + " are busy");
        return;
    }
    ++m_open;
    ++m_perAddress[connection->remoteIp()];
    // The idle time counts from admission until the first byte comes.
    connection->since = m_clock.millis();
    wait(std::move(connection));
}

// Needs the mutex. An event may fire before the map entry exists, but the loop must take the same
// mutex before it looks the socket up. The registration is level-triggered, so bytes already there
// are reported too.
void Reception::wait(std::unique_ptr<Connection> connection)
{
    epoll_event event {};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = connection->fd();
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, connection->fd(), &event);
    int fd = connection->fd();
    m_waiting[fd] = std::move(connection);
}

void Reception::loop()
{
    epoll_event events[64];
    for (;;) {
        // Sleeps without the lock so that admit and the workers can get on. A failed wait returns
        // -1 and simply skips the event loop below.
        int count = ::epoll_wait(m_epoll, events, 64, kTickMillis);
        std::lock_guard lock(m_mutex);
        if (!m_running)
            return;
        std::int64_t now = m_clock.millis();
        for (int i = 0; i < count; ++i) {
            int fd = events[i].data.fd;
            if (fd == m_wake) {
                std::uint64_t drained;
                [[maybe_unused]] auto read = ::read(m_wake, &drained, sizeof drained);
                continue;
            }
            auto it = m_waiting.find(fd);
            // Between the wait and the lock, admit may have dropped this connection to make room.
            if (it == m_waiting.end())
                continue;
            Outcome outcome = receive(*it->second, now);
            if (outcome == Outcome::Waiting)
                continue;
            auto connection = std::move(it->second);
            // Off the map and out of epoll before the handover, so that the worker alone reads the
            // socket.
            m_waiting.erase(it);
            ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
            if (outcome == Outcome::Ready)
                handOver(std::move(connection));
            else
                release(std::move(connection));
        }
        expire(now);
    }
}

// Reads one chunk per event; epoll reports the socket again if more is left. Ready and Closed tell
// the loop to take the connection out of the map.
Reception::Outcome Reception::receive(Connection& connection, std::int64_t now)
{
    // A request that missed its bound is not served for bytes that come too late.
    if (pastItsTime(connection, now, underPressure()))
        return Outcome::Closed;
    char buffer[kReadChunk];
    ssize_t n = ::recv(connection.fd(), buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return Outcome::Waiting;
    if (n <= 0)
        return Outcome::Closed;
    if (!connection.receiving) {
        // The first byte ends the idle phase and restarts the clock. A finished head does not
        // restart it, so headMillis and requestMillis both count from this moment.
        connection.receiving = true;
        connection.since = now;
    }
    connection.pending.append(buffer, static_cast<size_t>(n));
    switch (RequestScan::of(connection.pending, m_limits)) {
    case RequestScan::State::Ready:
        return Outcome::Ready;
    case RequestScan::State::TooLong:
        refuseHead(connection);
        return Outcome::Closed;
    case RequestScan::State::HeadOnly:
        connection.headComplete = true;
        return Outcome::Waiting;
    case RequestScan::State::Incomplete:
        break;
    }
    return Outcome::Waiting;
}

bool Reception::pastItsTime(const Connection& c, std::int64_t now, bool busy) const
{
    std::int64_t idle = busy ? m_limits.busyIdleMillis : m_limits.idleMillis;
    // Three phases, one limit each: idle, head still arriving, head complete. With since at 1000
    // and a limit of 5000, time runs out at 6000.
    std::int64_t limit = !c.receiving ? idle : c.headComplete ? m_limits.requestMillis : m_limits.headMillis;
    return now - c.since >= limit;
}

void Reception::expire(std::int64_t now)
{
    // Judged once for the whole round: closing the first idle connection must not spare the rest.
    bool busy = underPressure();
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (!pastItsTime(*it->second, now, busy)) {
            ++it;
            continue;
        }
        auto connection = std::move(it->second);
        it = m_waiting.erase(it);
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection->fd(), nullptr);
        release(std::move(connection));
    }
}

// The smallest since among connections with no part of a request is the longest idle. False means
// that none is idle and nothing was closed.
bool Reception::dropLongestIdle()
{
    auto longest = m_waiting.end();
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        if (!it->second->receiving && (longest == m_waiting.end() || it->second->since < longest->second->since))
            longest = it;
    }
    if (longest == m_waiting.end())
        return false;
    auto connection = std::move(longest->second);
    m_waiting.erase(longest);
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection->fd(), nullptr);
    release(std::move(connection));
    return true;
}

// Called with the mutex held, so m_dispatch must not run the job on the spot: serveOne takes the
// same mutex.
void Reception::handOver(std::unique_ptr<Connection> connection)
{
    // A std::function must be copyable, so the job carries the connection as a raw pointer.
    Connection* raw = connection.release();
    // The job takes ownership back when it runs, so it must run exactly once, and while this
    // Reception still exists.
    m_dispatch([this, raw] { serveOne(std::unique_ptr<Connection>(raw)); });
}

bool Reception::nextRequestFollows(Connection& connection)
{
    // Leftover bytes are judged without reading more; a partial request goes back to the reception
    // at once instead of holding the worker.
    if (!connection.pending.empty())
        return RequestScan::of(connection.pending, m_limits) == RequestScan::State::Ready;
    pollfd watched { connection.fd(), POLLIN, 0 };
    if (::poll(&watched, 1, kLingerMillis) != 1 || !(watched.revents & POLLIN))
        return false;
    char buffer[kReadChunk];
    ssize_t n = ::recv(connection.fd(), buffer, sizeof buffer, 0);
    // A close or an error is left for the reception to see; the bytes read are kept for it.
    if (n <= 0)
        return false;
    connection.pending.append(buffer, static_cast<size_t>(n));
    return RequestScan::of(connection.pending, m_limits) == RequestScan::State::Ready;
}

// Runs on a worker without the mutex until the last answer is sent. What dropTaken leaves in
// pending is treated as the start of the next request.
void Reception::serveOne(std::unique_ptr<Connection> connection)
{
    bool keep = m_serve(*connection);
    connection->dropTaken();
    // A busy client sends its next request right after its answer: taken here, it skips the
    // trip through the reception thread and back to a worker. Whatever is not a whole request
    // by then goes to the reception, which keeps the deadlines.
    while (keep && isRunning() && nextRequestFollows(*connection)) {
        keep = m_serve(*connection);
        connection->dropTaken();
    }
    std::lock_guard lock(m_mutex);
    // Asked again under the lock: a connection put into m_waiting after stop has emptied it would
    // stay there.
    if (!keep || !m_running) {
        release(std::move(connection));
        return;
    }
    // The next request gets a fresh clock and head state, even if part of it is already here.
    connection->since = m_clock.millis();
    connection->receiving = !connection->pending.empty();
    connection->headComplete = false;
    if (connection->receiving) {
        // The client sent its next request before this answer (pipelining).
        switch (RequestScan::of(connection->pending, m_limits)) {
        case RequestScan::State::Ready:
            return handOver(std::move(connection));
        case RequestScan::State::TooLong:
            refuseHead(*connection);
            return release(std::move(connection));
        case RequestScan::State::HeadOnly:
            connection->headComplete = true;
            break;
        case RequestScan::State::Incomplete:
            break;
        }
    }
    wait(std::move(connection));
}

// Undoes the counting done in admit, so it must run once per admitted connection, with the mutex
// held. The connection itself ends with the parameter. An address with no connection left is
// erased, so the map does not grow with past clients.
void Reception::release(std::unique_ptr<Connection> connection)
{
    --m_open;
    auto share = m_perAddress.find(connection->remoteIp());
    if (share != m_perAddress.end() && --share->second == 0)
        m_perAddress.erase(share);
}

}
