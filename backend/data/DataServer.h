#pragma once

#include "backend/data/AlertMessages.h"
#include "backend/store/Stores.h"

#include <optional>

namespace httplib {
struct Request;
struct Response;
}

namespace velnor::backend {

class ApiRoutes;
class RequestFields;

// The data server under /data/: activity records, push token, alert messages, the check-up
// profile, the wish list and the MMS outbox. Every call names its account by `UserID`,
// the e-mail of a registered account.
class LoginThrottle;

class DataServer {
public:
    DataServer(Stores& stores, LoginThrottle& throttle);
    void install(ApiRoutes& routes);

private:
    void uploadActivity(const httplib::Request& request, httplib::Response& response);
    void downloadActivities(const httplib::Request& request, httplib::Response& response);
    void registerToken(const httplib::Request& request, httplib::Response& response);
    void downloadAlertMessage(const httplib::Request& request, httplib::Response& response);
    void uploadAlertUserProfile(const httplib::Request& request, httplib::Response& response);
    void downloadAlertUserProfile(const httplib::Request& request, httplib::Response& response);
    void uploadWishList(const httplib::Request& request, httplib::Response& response);
    void downloadWishList(const httplib::Request& request, httplib::Response& response);
    void sendMms(const httplib::Request& request, httplib::Response& response);

    std::optional<AccountRef> account(const RequestFields& fields);

    Stores& m_stores;
    LoginThrottle& m_throttle;
    AlertMessages m_messages;
};

}
