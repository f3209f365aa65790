#include "backend/server/BackendServer.h"

#include "backend/account/AccountServer.h"
#include "backend/data/DataServer.h"
#include "backend/server/ApiRoutes.h"
#include "backend/server/Log.h"
#include "backend/server/MultipartForm.h"
#include "backend/server/OverviewPage.h"
#include "backend/server/XmlAnswers.h"
#include "backend/weibo/WeiboServer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace velnor::backend {

namespace {

// Workers serve whole requests only: connections wait for theirs in the reception, so a pool
// of two per core keeps every core busy; more threads would only add memory.
size_t workerThreads()
{
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<size_t>(2 * cores, 8, 64);
}

// The protocol sends every body as it is; a compressed one could unpack to any size.
bool isCompressed(const httplib::Request& request)
{
    std::string encoding = request.get_header_value("Content-Encoding");
    return !encoding.empty() && encoding != "identity";
}

std::string failureFor(const std::string& path)
{
    if (path.rfind("/data/", 0) == 0)
        return XmlAnswers::dataFailure();
    if (path.rfind("/mobile/", 0) == 0)
        return XmlAnswers::accountFailure(0);
    return {};
}

}

BackendServer::BackendServer(const Options& options, const Clock& clock, const ConnectionLimits& limits)
    : m_options(options)
    , m_stores(DatabaseChoice {options.dataDir, options.databaseUrl, options.databaseConnections})
    , m_faults(options.faults)
    , m_clock(clock)
    , m_throttle(clock)
    , m_server(clock, limits, workerThreads())
{
    configure();
}

BackendServer::~BackendServer() = default;

void BackendServer::configure()
{
    // Without TCP_NODELAY a client that reuses its connection waits for the delayed ACK
    // on every request.
    m_server.set_tcp_nodelay(true);
    m_server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!isCompressed(request)) {
            // The account and data servers read their forms themselves. The library hands its
            // own request to this hook as const, but the hook runs before the body is read,
            // which is where the content type has to be set aside.
            if (!failureFor(request.path).empty())
                MultipartForm::setAside(const_cast<httplib::Request&>(request));
            return httplib::Server::HandlerResponse::Unhandled;
        }
        Log::info(request.path + ": refused a compressed body");
        response.status = 415;
        std::string failure = failureFor(request.path);
        if (!failure.empty())
            response.set_content(failure, XmlAnswers::kContentType);
        // The body is left unread, so the connection cannot carry another request.
        GuardedHttpServer::closeAfterThisAnswer();
        return httplib::Server::HandlerResponse::Handled;
    });

    m_server.logAnswers([](const httplib::Request& request, const httplib::Response& response) {
        // The path only: a GET query may carry a password.
        Log::info(request.method + " " + request.path + " " + std::to_string(response.status));
    });
    m_server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        // Bodies the form reader refused (too large, broken multipart) still get an answer
        // of their family; a path outside every route stays a plain 4xx.
        if (response.status == 404 || response.status == 405)
            return;
        if (GuardedHttpServer::thisRequestOverBudget())
            response.status = 413;
        std::string failure = failureFor(request.path);
        if (!failure.empty())
            response.set_content(failure, XmlAnswers::kContentType);
    });
    m_server.set_exception_handler([](const httplib::Request& request, httplib::Response& response, std::exception_ptr) {
        Log::info(request.path + ": unexpected failure");
        response.status = 500;
        response.set_content("internal error", "text/plain");
    });
}

int BackendServer::bind()
{
    int port = m_options.port;
    if (port == 0) {
        port = m_server.bind_to_any_port(m_options.host);
    } else if (!m_server.bind_to_port(m_options.host, port)) {
        port = -1;
    }
    if (port <= 0)
        return -1;
    std::string host = m_options.host == "0.0.0.0" ? "127.0.0.1" : m_options.host;
    m_baseUrl = "http://" + host + ":" + std::to_string(port) + "/";
    std::string publicUrl = m_options.publicUrl.empty() ? m_baseUrl : m_options.publicUrl;

    ApiRoutes routes(m_server, m_faults);
    m_account = std::make_unique<AccountServer>(m_stores, m_throttle, m_options.dataDir, m_options.mediaDir, publicUrl);
    m_account->install(routes);
    m_data = std::make_unique<DataServer>(m_stores, m_throttle);
    m_data->install(routes);
    m_weibo = std::make_unique<WeiboServer>(m_stores, m_options.dataDir, publicUrl);
    m_weibo->install(m_server);
    m_overview = std::make_unique<OverviewPage>(m_stores);
    if (m_options.overview || OverviewPage::shownOn(m_options.host))
        m_overview->install(m_server);
    else
        Log::info("overview page off: not on loopback (--overview shows it)");
    if (m_faults.settings().active())
        Log::info("fault mode on: for tests only");
    return port;
}

void BackendServer::run()
{
    m_server.serve();
}

void BackendServer::stop()
{
    m_server.halt();
}

void BackendServer::exitWhileIdle()
{
    // Holding the database's writes, no store operation is half done; every finished one is
    // committed, to SQLite's log (which the next start reads) or by the PostgreSQL server.
    auto guard = m_stores.engine->holdWrites();
    Log::info("stopped; closing kept-alive connections");
    std::fflush(nullptr);
    std::_Exit(0);
}

}
