#pragma once

#include "backend/store/Stores.h"
#include "backend/weibo/ConsumerCredentials.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace velnor::backend {

// The Weibo open API stand-in under /weibo/: OAuth 1.0a (request token, an authorize page
// with a PIN, access token) and the two status calls, every signed call checked with
// HMAC-SHA1 against the consumer secret and the token secret.
class WeiboServer {
public:
    WeiboServer(Stores& stores, const std::filesystem::path& dataDir, std::string publicUrl);
    void install(httplib::Server& server);
    const ConsumerCredentials& consumer() const { return m_consumer; }

private:
    struct SignedRequest {
        std::map<std::string, std::string> oauth;
        std::optional<WeiboToken> token;
    };

    void requestToken(const httplib::Request& request, httplib::Response& response);
    void authorizePage(const httplib::Request& request, httplib::Response& response);
    void authorize(const httplib::Request& request, httplib::Response& response);
    void accessToken(const httplib::Request& request, httplib::Response& response);
    void update(const httplib::Request& request, httplib::Response& response);
    void upload(const httplib::Request& request, httplib::Response& response);
    void picture(const httplib::Request& request, httplib::Response& response);

    // Checks the signature; on failure writes the error answer and gives nothing.
    std::optional<SignedRequest> verify(const httplib::Request& request, httplib::Response& response,
        const char* tokenKind);
    bool freshNonce(const std::string& nonce, const std::string& timestamp);
    void post(const httplib::Request& request, httplib::Response& response, const SignedRequest& signedRequest,
        const std::string& status, const std::string& source, const std::string& picture);

    Stores& m_stores;
    ConsumerCredentials m_consumer;
    std::string m_publicUrl;
};

}
