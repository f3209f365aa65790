#pragma once

#include "platform/net/HttpClient.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class HttpConnection;
class WeiboCall;

// Where an engine keeps its authorization text (the access-token answer: URL-encoded token,
// token secret, user id and screen name). The text holds the token secret: keep it in the
// credential store only. The user name is the engine's hint; one text may serve everybody.
class WeiboAuthorizationCache {
public:
    virtual ~WeiboAuthorizationCache() = default;
    virtual void storeAuthorization(const std::string& userName, const std::string& text) = 0;
    virtual std::string fetchAuthorization(const std::string& userName) = 0;
    virtual void removeAuthorization(const std::string& userName) = 0;
};

// A Weibo open API client on OAuth 1.0a (HMAC-SHA1, PIN flow): the engine of one consumer
// key and secret at one API base ("http://host:port/weibo/"). It draws nothing: the app
// offers its own login form and calls logIn() with what the person typed.
//
// The login steps block the calling thread (each at most the HTTP time-out); the status
// calls run asynchronously and complete on the main RunLoop. No log line holds the
// Authorization header, a token secret, the authorization text, the PIN or a password.
class WeiboClient : public std::enable_shared_from_this<WeiboClient> {
public:
    enum class LoginOutcome {
        Authorized,
        // The account or password was refused; the form may ask again.
        AskAgain,
        // The person refused the app at the authorize page.
        Denied,
        // Anything else: no answer, a refused consumer, an answer without a token.
        Failed,
    };
    struct LoginResult {
        LoginOutcome outcome = LoginOutcome::Failed;
        std::string message;
    };
    using Completion = std::function<void(WeiboCall&, const nlohmann::json& answer)>;
    // Shows a failure of a status call to the person ("新浪微博" and the message).
    using AlertSink = std::function<void(const std::string& title, const std::string& message)>;
    // Shows a status call refused for its authorization (a token the server no longer takes),
    // where the person can log in again; without one, the failure goes to the alert sink.
    using LoginAgainSink = std::function<void(const std::string& message)>;

    static std::shared_ptr<WeiboClient> create(std::string apiBase, std::string consumerKey, std::string consumerSecret,
        std::weak_ptr<WeiboAuthorizationCache> cache);

    const std::string& consumerKey() const { return m_key; }
    // Whether a consumer key and secret are set; without them nothing is ever sent.
    bool hasConsumer() const { return !m_key.empty() && !m_secret.empty(); }
    // True when an access token is held, or the cached text yields one.
    bool isAuthorized();
    const std::string& userName() const { return m_screenName; }

    // Fetches the request token (oob) the login will answer, so that an unreachable server or
    // a refused consumer is known before a person types anything. Authorized here means ready.
    LoginResult prepareLogin();
    // Request token (oob) unless prepared, the authorize form with the account and password, the PIN, the
    // access token; on success the answer text goes to the cache. A refused password keeps
    // the request token for the next try.
    LoginResult logIn(const std::string& account, const std::string& password);
    // Answers the authorize page with a refusal.
    LoginResult deny();
    // Forgets the token and stores an empty authorization text.
    void signOut();

    static void setCurrent(std::shared_ptr<WeiboClient> client);
    static std::shared_ptr<WeiboClient> current();
    static void setAlertSink(AlertSink sink);
    static void setLoginAgainSink(LoginAgainSink sink);
    static void showAlert(const std::string& message);
    // The message of a status refused for its authorization.
    static constexpr const char* authorizationRefusedMessage = "新浪微博不再接受这次登录，发布失败。请重新登录后再发布。";
    // Whether an error answer says the token or its authorization is no longer good: the
    // stand-in's "token refused" and the open API's 213xx authorization codes.
    static bool isAuthorizationRefusal(const nlohmann::json& answer);

    // statuses/upload: multipart "status", "source" and the file "pic" ("image.jpg",
    // image/jpeg). statuses/update: form-encoded "status" and "source". Each signs with the
    // token held now, so signing out right after cannot take it from the call. The context
    // is kept by the call until its completion releases it. None when not authorized.
    std::shared_ptr<WeiboCall> upload(const std::string& status, const std::vector<std::uint8_t>& jpeg, Completion completion,
        std::shared_ptr<void> context = {});
    std::shared_ptr<WeiboCall> update(const std::string& status, Completion completion, std::shared_ptr<void> context = {});

private:
    WeiboClient(std::string apiBase, std::string key, std::string secret, std::weak_ptr<WeiboAuthorizationCache> cache);
    bool adoptAuthorization(const std::string& text);
    bool fetchRequestToken(LoginResult& failure);
    LoginResult answerAuthorizePage(const std::string& account, const std::string& password, bool allow);
    LoginResult fetchAccessToken(const std::string& pin);
    std::shared_ptr<WeiboCall> startCall(HttpRequest request, Completion completion, std::shared_ptr<void> context);

    std::string m_base;
    std::string m_key;
    std::string m_secret;
    std::weak_ptr<WeiboAuthorizationCache> m_cache;
    std::string m_requestToken;
    std::string m_requestSecret;
    std::string m_token;
    std::string m_tokenSecret;
    std::string m_screenName;
};

// One status call in flight. It holds itself until it completes; on a failure it shows the
// client's alert itself, so a failure is reported even when whoever made the call is gone.
// Then the completion runs (bind it weakly to its target).
class WeiboCall : public std::enable_shared_from_this<WeiboCall> {
public:
    bool isFinished() const { return m_finished; }
    bool failed() const { return m_failed; }
    bool authorizationRefused() const { return m_authorizationRefused; }
    const std::string& errorMessage() const { return m_error; }
    const std::shared_ptr<void>& context() const { return m_context; }
    void releaseContext() { m_context.reset(); }

private:
    friend class WeiboClient;
    WeiboCall() = default;
    void finish(const HttpBody& body);
    void fail(const std::string& message);
    void refusedAuthorization();
    void complete(const nlohmann::json& answer);

    std::shared_ptr<HttpConnection> m_connection;
    WeiboClient::Completion m_completion;
    std::shared_ptr<void> m_context;
    std::shared_ptr<WeiboCall> m_self;
    bool m_finished = false;
    bool m_failed = false;
    bool m_authorizationRefused = false;
    std::string m_error;
};

}
