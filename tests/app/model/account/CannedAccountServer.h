#pragma once

// An account server on a free loopback port that gives one answer a test wrote, for the
// answers the stand-in servers never give (too few pieces, an unknown code). It keeps the
// query of every request it receives.

#include "tests/support/ServeInBackground.h"

#include <httplib.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velnor::test {

class CannedAccountServer {
public:
    explicit CannedAccountServer(std::string answer)
        : m_answer(std::move(answer))
    {
        m_server.set_keep_alive_max_count(1);
        m_server.Get(R"(/mobile/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request.params);
            response.set_content(m_answer, "text/xml");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = serveInBackground(m_server);
    }

    ~CannedAccountServer()
    {
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/mobile/"; }

    std::vector<std::multimap<std::string, std::string>> requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    httplib::Server m_server;
    std::string m_answer;
    std::mutex m_mutex;
    std::vector<std::multimap<std::string, std::string>> m_requests;
    int m_port = 0;
    std::thread m_thread;
};

}
