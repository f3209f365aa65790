#pragma once

#include "backend/server/FaultMode.h"

#include <httplib.h>

#include <string>

namespace velnor::backend {

// Registers the handlers of the account and data servers. Each gets the fault mode in front
// of it and a failure answer of its family when it throws (a bad field, a store error).
class ApiRoutes {
public:
    enum class Family { Account, Data };

    ApiRoutes(httplib::Server& server, FaultMode& faults) : m_server(server), m_faults(faults) {}

    void get(const std::string& pattern, Family family, httplib::Server::Handler handler);
    void post(const std::string& pattern, Family family, httplib::Server::Handler handler);
    httplib::Server& server() { return m_server; }

private:
    httplib::Server::Handler guard(Family family, httplib::Server::Handler handler);

    httplib::Server& m_server;
    FaultMode& m_faults;
};

}
