#pragma once

#include "backend/server/BackendServer.h"
#include "tests/backend/ManualClock.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDatabase.h"

#include <memory>
#include <thread>

namespace velnor::test {

// velnor-backend's server run inside the test on a free loopback port, on a ManualClock and
// with limits the test chooses, for what a separate process cannot show: time-outs and
// lock-outs without waiting for them.
class InProcessBackend {
public:
    explicit InProcessBackend(const backend::ConnectionLimits& limits = {}, std::vector<std::string> flags = {});
    ~InProcessBackend();

    ManualClock clock;
    int port() const { return m_port; }
    std::string baseUrl() const { return m_server->baseUrl(); }
    std::size_t openConnections() const { return m_server->connections().open; }
    // Returns once the server holds that many connections with part of a request.
    void waitUntilReceiving(std::size_t count) const;
    // Returns once that many connections wait idle for their next request.
    void waitUntilIdle(std::size_t count) const;
    // Made by the server itself at its start (the test may make it before).
    std::filesystem::path dataDir() const { return m_dataDir.path() / "data"; }

private:
    TempDir m_dataDir;
    TestDatabase m_database;
    std::unique_ptr<backend::BackendServer> m_server;
    std::thread m_thread;
    int m_port = 0;
};

}
