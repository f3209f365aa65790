#pragma once

#include "backend/server/Clock.h"
#include "backend/server/ConnectionLimits.h"
#include "backend/server/FaultMode.h"
#include "backend/server/GuardedHttpServer.h"
#include "backend/server/LoginThrottle.h"
#include "backend/server/Options.h"
#include "backend/store/Stores.h"

#include <memory>
#include <string>

namespace velnor::backend {

class AccountServer;
class DataServer;
class WeiboServer;
class OverviewPage;

// The one HTTP server holding the account server (/mobile/), the data server (/data/),
// the Weibo stand-in (/weibo/) and the overview page (/).
class BackendServer {
public:
    // The clock and the limits are the tests' to choose; the program runs with the defaults.
    explicit BackendServer(const Options& options, const Clock& clock = Clock::steady(), const ConnectionLimits& limits = {});
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    // Binds the listening socket; returns the port, or -1 when it cannot bind.
    int bind();
    // Serves until stop() is called (from any thread).
    void run();
    void stop();
    // Ends the process at once without waiting for idle kept-alive connections to time out.
    [[noreturn]] void exitWhileIdle();
    const std::string& baseUrl() const { return m_baseUrl; }
    bool running() const { return m_server.is_running(); }
    Reception::Counts connections() const { return m_server.connections(); }

private:
    void configure();

    Options m_options;
    Stores m_stores;
    FaultMode m_faults;
    const Clock& m_clock;
    LoginThrottle m_throttle;
    GuardedHttpServer m_server;
    std::string m_baseUrl;
    std::unique_ptr<AccountServer> m_account;
    std::unique_ptr<DataServer> m_data;
    std::unique_ptr<WeiboServer> m_weibo;
    std::unique_ptr<OverviewPage> m_overview;
};

}
