#pragma once

// A data server on a free loopback port whose answers a test writes itself: for the cases the
// stand-in servers never give (a truncated answer, a wrong root, an edit that lands while a
// request is in flight). It keeps the form fields of every request it receives, in order.

#include "tests/support/ServeInBackground.h"

#include <httplib.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace velnor::test {

class CannedDataServer {
public:
    using Fields = std::map<std::string, std::string>;
    // The body to answer with; none closes the connection without an answer.
    using Answer = std::function<std::optional<std::string>(const std::string& path, const Fields& fields)>;

    static std::string success() { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Response><Result>1</Result></Response>"; }

    explicit CannedDataServer(Answer answer = {})
        : m_answer(std::move(answer))
    {
        m_server.set_tcp_nodelay(true);
        // One request per connection, so that stopping never waits for an idle keep-alive.
        m_server.set_keep_alive_max_count(1);
        m_server.Post(R"(/data/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
            Fields fields;
            for (const auto& [name, part] : request.files)
                fields[name] = part.content;
            Answer answer;
            {
                std::lock_guard lock(m_mutex);
                m_requests.push_back(fields);
                answer = m_answer;
            }
            std::optional<std::string> body = answer ? answer(request.path, fields) : success();
            if (!body) {
                response.set_content_provider(64, "text/xml", [](size_t, size_t, httplib::DataSink&) { return false; });
                return;
            }
            response.set_content(*body, "text/xml");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = serveInBackground(m_server);
    }

    ~CannedDataServer()
    {
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    CannedDataServer(const CannedDataServer&) = delete;
    CannedDataServer& operator=(const CannedDataServer&) = delete;

    std::string dataBase() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/data/"; }

    void setAnswer(Answer answer)
    {
        std::lock_guard lock(m_mutex);
        m_answer = std::move(answer);
    }

    std::vector<Fields> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    void clearRequests()
    {
        std::lock_guard lock(m_mutex);
        m_requests.clear();
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    Answer m_answer;
    std::vector<Fields> m_requests;
};

}
