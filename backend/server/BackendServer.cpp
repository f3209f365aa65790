#include "backend/server/BackendServer.h"

#include "backend/account/AccountServer.h"
#include "backend/data/DataServer.h"
#include "backend/server/ApiRoutes.h"
#include "backend/server/Log.h"
#include "backend/server/OverviewPage.h"
#include "backend/server/XmlAnswers.h"
#include "backend/weibo/WeiboServer.h"

#include <chrono>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>

namespace velnor::backend {

namespace {

constexpr size_t kBodyCap = 16 * 1024 * 1024;
// Enough threads that every kept-alive connection of a test or a busy app has its own.
constexpr size_t kThreads = 96;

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
    // The server ends only when every connection has ended, and a kept-alive connection
    // idles until its timeout. After a moment for answers in flight, shut the remaining
    // connections down so that the stop is quick.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    closeConnections();
}

void BackendServer::closeConnections()
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (...) {
            continue;
        }
        struct stat info {};
        int listening = 0;
        socklen_t size = sizeof listening;
        if (::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode))
            continue;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && !listening)
            ::shutdown(fd, SHUT_RDWR);
    }
}

}
