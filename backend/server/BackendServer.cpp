#include "backend/server/BackendServer.h"

#include "backend/account/AccountServer.h"
#include "backend/data/DataServer.h"
#include "backend/server/ApiRoutes.h"
#include "backend/server/Log.h"
#include "backend/server/OverviewPage.h"
#include "backend/server/XmlAnswers.h"
#include "backend/weibo/WeiboServer.h"

#include <cstdio>
#include <cstdlib>

namespace velnor::backend {

namespace {

constexpr size_t kBodyCap = 16 * 1024 * 1024;
// Enough threads that every kept-alive connection of a test or a busy app has its own.
constexpr size_t kThreads = 128;

}

BackendServer::BackendServer(const Options& options)
    : m_options(options)
    , m_stores(options.dataDir)
    , m_faults(options.faults)
{
    configure();
}

BackendServer::~BackendServer() = default;

void BackendServer::configure()
{
    m_server.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    // Without TCP_NODELAY a client that reuses its connection waits for the delayed ACK
    // on every request.
    m_server.set_tcp_nodelay(true);
    m_server.set_keep_alive_max_count(1000000);
    m_server.set_keep_alive_timeout(10);
    m_server.set_read_timeout(30, 0);
    m_server.set_write_timeout(30, 0);
    m_server.set_payload_max_length(kBodyCap);

    m_server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        // The path only: a GET query may carry a password.
        Log::info(request.method + " " + request.path + " " + std::to_string(response.status));
    });
    m_server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        // Bodies the form reader refused (too large, broken multipart) still get an answer
        // of their family; a path outside every route stays a plain 4xx.
        if (response.status == 404 || response.status == 405)
            return;
        if (request.path.rfind("/data/", 0) == 0)
            response.set_content(XmlAnswers::dataFailure(), XmlAnswers::kContentType);
        else if (request.path.rfind("/mobile/", 0) == 0)
            response.set_content(XmlAnswers::accountFailure(0), XmlAnswers::kContentType);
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
    m_account = std::make_unique<AccountServer>(m_stores, m_options.dataDir, m_options.mediaDir, publicUrl);
    m_account->install(routes);
    m_data = std::make_unique<DataServer>(m_stores);
    m_data->install(routes);
    m_weibo = std::make_unique<WeiboServer>(m_stores, m_options.dataDir, publicUrl);
    m_weibo->install(m_server);
    m_overview = std::make_unique<OverviewPage>(m_stores);
    m_overview->install(m_server);
    if (m_faults.settings().active())
        Log::info("fault mode on: for tests only");
    return port;
}

void BackendServer::run()
{
    m_server.listen_after_bind();
}

void BackendServer::stop()
{
    m_server.stop();
}

void BackendServer::exitWhileIdle()
{
    // Holding the database lock, no store operation is half done; every finished one is
    // committed to the WAL, which the next start reads.
    auto guard = m_stores.database.lock();
    Log::info("stopped; closing kept-alive connections");
    std::fflush(nullptr);
    std::_Exit(0);
}

}
