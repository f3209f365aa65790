#pragma once

#include "backend/store/Stores.h"

#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace velnor::backend {

// The read-only HTML page at / for a person: accounts, records per kind, recent records,
// the MMS outbox with its pictures, the wish lists and the Weibo posts. It shows no password,
// hash, token or secret, but it does show e-mails, record texts and phone numbers, so it is
// served only on loopback unless asked for. Accounts and wish lists come in pages; every
// value is cut to kCellChars characters.
class OverviewPage {
public:
    static constexpr size_t kCellChars = 200;

    explicit OverviewPage(Stores& stores) : m_stores(stores) {}
    // Whether a server listening on host serves the page without being asked to: only on
    // loopback, which no other machine reaches.
    static bool shownOn(const std::string& host);
    void install(httplib::Server& server);

private:
    void page(const httplib::Request& request, httplib::Response& response);
    void outboxPicture(const httplib::Request& request, httplib::Response& response);

    Stores& m_stores;
};

}
