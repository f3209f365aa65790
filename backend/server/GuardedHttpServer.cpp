#include "backend/server/GuardedHttpServer.h"

#include "backend/server/RequestStream.h"

#include <algorithm>

namespace velnor::backend {

namespace {

thread_local RequestStream* t_current = nullptr;

// The accept loop's task queue: handing a socket to the reception never blocks, so it runs
// right on the accepting thread.
class AcceptedHere : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

}

GuardedHttpServer::GuardedHttpServer(const Clock& clock, const ConnectionLimits& limits, std::size_t workers)
    : m_clock(clock)
    , m_limits(limits)
    , m_workers(std::make_unique<httplib::ThreadPool>(workers))
    , m_stalls(std::max<std::size_t>(1, workers / 2))
    , m_reception(
          clock, limits, [this](Reception::Work work) { m_workers->enqueue(std::move(work)); },
          [this](Connection& connection) { return serveRequest(connection); })
{
    new_task_queue = [] { return new AcceptedHere; };
    set_socket_options([this](socket_t sock) {
        httplib::default_socket_options(sock);
        m_listening = sock;
    });
    set_payload_max_length(limits.bodyBytes);
    set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        // After a refused request nothing says how much of its body is still unread, so its
        // connection carries no further request.
        if (response.status >= 400)
            closeAfterThisAnswer();
        // The answer goes out before the line about it is written.
        if (t_current)
            t_current->flush();
        if (m_logger)
            m_logger(request, response);
    });
}

GuardedHttpServer::~GuardedHttpServer()
{
    halt();
    finishWorkers();
}

bool GuardedHttpServer::serve()
{
    m_reception.start();
    // The library listens with a queue of five: a burst of new connections (a busy phone
    // network, or many clients at once) would see the rest of its handshakes dropped and
    // retried a second later. The queue is widened before the first accept.
    if (m_listening != INVALID_SOCKET)
        ::listen(m_listening, SOMAXCONN);
    bool served = listen_after_bind();
    // The handlers belong to objects that may go right after this returns: every request
    // still being served finishes first.
    m_reception.stop();
    finishWorkers();
    return served;
}

void GuardedHttpServer::finishWorkers()
{
    std::call_once(m_workersFinished, [this] { m_workers->shutdown(); });
}

void GuardedHttpServer::halt()
{
    m_reception.stop();
    stop();
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock)
{
    m_reception.admit(sock);
    return true;
}

bool GuardedHttpServer::serveRequest(Connection& connection)
{
    RequestStream stream(connection, m_clock, m_limits, m_stalls);
    t_current = &stream;
    bool closed = false;
    bool answered = process_request(stream, false, closed, {});
    bool sent = stream.flush();
    t_current = nullptr;
    return answered && sent && !closed && !stream.broken();
}

void GuardedHttpServer::closeAfterThisAnswer()
{
    if (t_current)
        t_current->closeAfterAnswer();
}

bool GuardedHttpServer::thisRequestOverBudget()
{
    return t_current && t_current->overBudget();
}

}
