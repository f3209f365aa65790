#pragma once

#include "backend/store/Stores.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace velnor::backend {

// The read-only HTML page at / for a person: accounts, records per kind, recent records,
// the MMS outbox with its pictures, the wish lists and the Weibo posts. It shows no password,
// hash, token or secret.
class OverviewPage {
public:
    explicit OverviewPage(Stores& stores) : m_stores(stores) {}
    void install(httplib::Server& server);

private:
    void page(const httplib::Request& request, httplib::Response& response);
    void outboxPicture(const httplib::Request& request, httplib::Response& response);

    Stores& m_stores;
};

}
