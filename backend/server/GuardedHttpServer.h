#pragma once

#include "backend/server/Clock.h"
#include "backend/server/ConnectionLimits.h"
#include "backend/server/Reception.h"
#include "backend/server/StalledWorkers.h"

#include <httplib.h>

#include <memory>
#include <mutex>

namespace velnor::backend {

// cpp-httplib's server with its connections kept in a Reception instead of one worker thread
// each: the accept loop hands every socket to the reception, and a worker of the pool takes
// a connection only for one whole request, read through a RequestStream with its bounds.
// Half of the workers at most may wait on slow clients; the other half serve the rest.
class GuardedHttpServer : public httplib::Server {
public:
    GuardedHttpServer(const Clock& clock, const ConnectionLimits& limits, std::size_t workers);
    ~GuardedHttpServer() override;

    // Called after each answer is written (in place of set_logger, which this server uses).
    void logAnswers(httplib::Logger logger) { m_logger = std::move(logger); }

    // Serves until halt() (from any thread); returns once no request is being served.
    bool serve();
    void halt();

    const ConnectionLimits& limits() const { return m_limits; }
    Reception::Counts connections() const { return m_reception.counts(); }

    // For a handler: the connection of the request on this thread closes after its answer
    // (its body was left unread, for example).
    static void closeAfterThisAnswer();
    // For the error handler: the request on this thread was cut at its byte budget.
    static bool thisRequestOverBudget();

private:
    bool process_and_close_socket(socket_t sock) override;
    bool serveRequest(Connection& connection);
    void finishWorkers();

    const Clock& m_clock;
    ConnectionLimits m_limits;
    httplib::Logger m_logger;
    std::unique_ptr<httplib::ThreadPool> m_workers;
    StalledWorkers m_stalls;
    std::once_flag m_workersFinished;
    socket_t m_listening = INVALID_SOCKET;
    Reception m_reception;
};

}
