#pragma once

#include "backend/server/Clock.h"
#include "backend/server/Connection.h"
#include "backend/server/ConnectionLimits.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace velnor::backend {

// Where client connections wait while they have no whole request: one thread watches them
// all (epoll), reads what arrives and hands a connection to a worker only once its request
// is there. A slow client, or an idle kept-alive one, so holds a socket and a buffer but
// never a worker thread. It also drops requests that miss their head deadline, idle
// connections (sooner while many are open), and connections beyond the per-address share.
class Reception {
public:
    struct Counts {
        std::size_t open = 0;      // waiting here or being served
        std::size_t waiting = 0;   // waiting here, idle or with part of a request
        std::size_t receiving = 0; // waiting here with part of a request
    };

    using Work = std::function<void()>;
    // Runs work on a worker thread.
    using Dispatch = std::function<void(Work)>;
    // Handles one request on the connection; false when the connection must close.
    using Serve = std::function<bool(Connection& connection)>;

    Reception(const Clock& clock, const ConnectionLimits& limits, Dispatch dispatch, Serve serve);
    ~Reception();
    Reception(const Reception&) = delete;
    Reception& operator=(const Reception&) = delete;

    void start();
    // Closes every waiting connection; those being served close after their answer.
    void stop();
    // Takes a freshly accepted socket (from any thread); closes it at once when its address
    // already has its share or every connection is taken by a busy one.
    void admit(int fd);

    Counts counts() const;

private:
    enum class Outcome { Waiting, Ready, Closed };

    void loop();
    Outcome receive(Connection& connection, std::int64_t now);
    void expire(std::int64_t now);
    bool pastItsTime(const Connection& connection, std::int64_t now, bool busy) const;
    void wait(std::unique_ptr<Connection> connection);
    void handOver(std::unique_ptr<Connection> connection);
    void serveOne(std::unique_ptr<Connection> connection);
    // Whether a whole next request is there, or comes within a moment of the answer.
    bool nextRequestFollows(Connection& connection);
    bool isRunning() const;
    void release(std::unique_ptr<Connection> connection);
    bool underPressure() const { return m_open * 2 >= m_limits.maxConnections; }
    bool dropLongestIdle();

    const Clock& m_clock;
    ConnectionLimits m_limits;
    Dispatch m_dispatch;
    Serve m_serve;

    mutable std::mutex m_mutex;
    std::map<int, std::unique_ptr<Connection>> m_waiting; // by socket, watched by the loop
    std::map<std::string, std::size_t> m_perAddress;     // open connections, waiting or served
    std::size_t m_open = 0;
    bool m_running = false;
    int m_epoll = -1;
    int m_wake = -1;
    std::thread m_thread;
};

}
