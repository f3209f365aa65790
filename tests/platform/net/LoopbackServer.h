#pragma once

// An in-process HTTP server on a free loopback port for transport tests. It records every
// request it gets, so a test can check the exact bytes that arrived.

#include "tests/support/ServeInBackground.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velnor::test {

// A loopback port that was free a moment ago and has nobody listening on it.
inline int unusedLoopbackPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

struct ReceivedRequest {
    std::string method;
    std::string target;  // path and query exactly as sent
    std::string path;
    std::multimap<std::string, std::string> params;  // the query, decoded by the server
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // empty for a multipart form: the server parses it into `parts`
    std::multimap<std::string, httplib::MultipartFormData> parts;
    int remotePort = 0;  // the client's port: equal ports mean one reused connection

    std::string header(const std::string& name) const
    {
        for (auto& [n, v] : headers)
            if (strcasecmp(n.c_str(), name.c_str()) == 0)
                return v;
        return {};
    }
    bool hasHeader(const std::string& name) const
    {
        for (auto& h : headers)
            if (strcasecmp(h.first.c_str(), name.c_str()) == 0)
                return true;
        return false;
    }
};

class LoopbackServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    LoopbackServer()
    {
        m_server.set_tcp_nodelay(true);
        // Short, so that stopping does not wait long for a kept-alive client connection.
        m_server.set_keep_alive_timeout(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = serveInBackground(m_server);
    }

    ~LoopbackServer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return m_port; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    // Handlers see the request after it is on record, so it is recorded before its answer leaves.
    void get(const std::string& pattern, Handler handler) { m_server.Get(pattern, recording(std::move(handler))); }
    void post(const std::string& pattern, Handler handler) { m_server.Post(pattern, recording(std::move(handler))); }

    // Answers every GET and POST to `pattern` with `body` and `status`.
    void answer(const std::string& pattern, std::string body, int status = 200, std::string type = "text/xml")
    {
        auto handler = [body, status, type](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, type.c_str());
        };
        get(pattern, handler);
        post(pattern, handler);
    }

    // For slow handlers: waits up to `seconds`, returning early when the server is shutting down.
    void pause(double seconds)
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_stopping; });
    }

    std::vector<ReceivedRequest> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    ReceivedRequest last() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests.empty() ? ReceivedRequest{} : m_requests.back();
    }

private:
    Handler recording(Handler handler)
    {
        return [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
            record(req);
            handler(req, res);
        };
    }

    void record(const httplib::Request& req)
    {
        ReceivedRequest r;
        r.method = req.method;
        r.target = req.target;
        r.path = req.path;
        for (auto& p : req.params)
            r.params.emplace(p.first, p.second);
        for (auto& h : req.headers)
            r.headers.emplace_back(h.first, h.second);
        r.body = req.body;
        r.remotePort = req.remote_port;
        for (auto& f : req.files)
            r.parts.emplace(f.first, f.second);
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(r));
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::vector<ReceivedRequest> m_requests;
};

}
