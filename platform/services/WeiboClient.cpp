/*
 * Signs a user in to a microblog service with PIN-based OAuth and posts statuses over HTTP. Login
 * takes three requests that each wait for their answer: one gets a request token, one submits the
 * authorize form, whose HTML answer carries a PIN, and one trades the PIN for an access token.
 * That token stays in the client and its text goes to a cache held by weak reference. Posting
 * needs the access token and returns a call object that keeps itself alive until its completion
 * has run. The current client and the two message sinks are process-wide and share one mutex,
 * which does not cover a client's own members.
 */
#include "platform/services/WeiboClient.h"

#include "platform/base/Log.h"
#include "platform/net/HttpConnection.h"
#include "platform/services/OAuthSigner.h"

#include <mutex>

namespace platform {

namespace {

// Process-wide state. The mutex is not recursive, so sinks are copied out under it and run after
// it is released; a sink may then install another sink or ask for the current client without
// deadlocking.
struct Shared {
    std::mutex mutex;
    std::shared_ptr<WeiboClient> current;
    WeiboClient::AlertSink sink;
    WeiboClient::LoginAgainSink loginAgain;
};

Shared& shared()
{
    static Shared s;
    return s;
}

std::string textOf(const HttpBody& body)
{
    return std::string(body.begin(), body.end());
}

HttpBody bytesOf(const std::string& text)
{
    return HttpBody(text.begin(), text.end());
}

// The first pair with the name wins. A missing name and an empty value both give an empty string,
// and the callers treat the two alike.
std::string valueOf(const OAuthParameters& pairs, const std::string& name)
{
    for (const auto& [key, value] : pairs) {
        if (key == name)
            return value;
    }
    return {};
}

// The text of the element whose id attribute is `id` ("<span id="pin">123456</span>").
std::optional<std::string> elementText(const std::string& page, const std::string& id)
{
    // A plain text search, not an HTML parse: the id must be in double quotes, and a nested tag
    // ends the text. In the example above the id attribute starts at 6, '>' is at 14 and '<' at
    // 21, so substr(15, 6) gives 123456. None means no such element; an empty string means it was
    // found without text.
    const std::size_t at = page.find("id=\"" + id + "\"");
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t start = page.find('>', at);
    if (start == std::string::npos)
        return std::string();
    const std::size_t end = page.find('<', start);
    return page.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

// Texts for the person: the first when no answer came, the second when the answer was unusable or
// the client has no consumer.
const char* const unreachable = "无法连接新浪微博，请稍后再试。";
const char* const refused = "新浪微博拒绝了应用的请求，请检查应用的设置。";

}

std::shared_ptr<WeiboClient> WeiboClient::create(std::string apiBase, std::string consumerKey, std::string consumerSecret,
    std::weak_ptr<WeiboAuthorizationCache> cache)
{
    // Endpoint paths are appended directly, so a base ending in "/api" becomes "/api/". An empty
    // base stays empty.
    if (!apiBase.empty() && apiBase.back() != '/')
        apiBase += '/';
    Log::addSecret(consumerSecret);
    return std::shared_ptr<WeiboClient>(new WeiboClient(std::move(apiBase), std::move(consumerKey), std::move(consumerSecret), std::move(cache)));
}

WeiboClient::WeiboClient(std::string apiBase, std::string key, std::string secret, std::weak_ptr<WeiboAuthorizationCache> cache)
    : m_base(std::move(apiBase))
    , m_key(std::move(key))
    , m_secret(std::move(secret))
    , m_cache(std::move(cache))
{
}

// Takes both a fresh server answer and text from the cache, since the cache stores the answer
// unchanged. Nothing is assigned until token and secret are both found, so a bad text leaves an
// earlier authorization in place.
bool WeiboClient::adoptAuthorization(const std::string& text)
{
    const OAuthParameters pairs = OAuthSigner::parseForm(text);
    const std::string token = valueOf(pairs, "oauth_token");
    const std::string secret = valueOf(pairs, "oauth_token_secret");
    if (token.empty() || secret.empty())
        return false;
    Log::addSecret(secret);
    Log::addSecret(text);
    m_token = token;
    m_tokenSecret = secret;
    m_screenName = valueOf(pairs, "screen_name");
    return true;
}

// More than a query: without a token it tries to load one from the cache, and success fills the
// token members that upload() and update() sign with.
bool WeiboClient::isAuthorized()
{
    if (!m_token.empty())
        return true;
    auto cache = m_cache.lock();
    return cache && adoptAuthorization(cache->fetchAuthorization(m_screenName));
}

bool WeiboClient::fetchRequestToken(LoginResult& failure)
{
    // A pending token is reused, so prepareLogin() followed by logIn() asks the server once, and
    // so does a retry after a wrong password.
    if (!m_requestToken.empty())
        return true;
    const std::string url = m_base + "oauth/request_token";
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = url;
    // The token fields are empty because no token exists yet; this request is signed with the
    // consumer's key and secret alone.
    request.headers.emplace_back("Authorization",
        OAuthSigner::authorizationHeader("POST", url, { m_key, m_secret, {}, {} }, { { "oauth_callback", "oob" } }, {}, OAuthSigner::nonce(), OAuthSigner::timestamp()));
    HttpError error;
    const auto body = HttpClient::perform(request, &error);
    if (!body) {
        Log::info("weibo: no answer to the request token: " + error.message);
        failure = { LoginOutcome::Failed, unreachable };
        return false;
    }
    const OAuthParameters pairs = OAuthSigner::parseForm(textOf(*body));
    m_requestToken = valueOf(pairs, "oauth_token");
    m_requestSecret = valueOf(pairs, "oauth_token_secret");
    // A brace marks a JSON answer, which counts as a refusal even if form parsing found pairs in
    // it. Both halves are cleared, or the check at the top would take a leftover token for a
    // usable one next time.
    if (m_requestToken.empty() || m_requestSecret.empty() || textOf(*body).find('{') != std::string::npos) {
        Log::info("weibo: the request token was refused");
        m_requestToken.clear();
        m_requestSecret.clear();
        failure = { LoginOutcome::Failed, refused };
        return false;
    }
    Log::addSecret(m_requestSecret);
    return true;
}

// Authorized here only means that a request token is ready; there is no access token until logIn()
// succeeds.
WeiboClient::LoginResult WeiboClient::prepareLogin()
{
    if (!hasConsumer())
        return { LoginOutcome::Failed, refused };
    LoginResult failure;
    if (!fetchRequestToken(failure))
        return failure;
    return { LoginOutcome::Authorized, {} };
}

WeiboClient::LoginResult WeiboClient::logIn(const std::string& account, const std::string& password)
{
    if (!hasConsumer())
        return { LoginOutcome::Failed, refused };
    Log::addSecret(password);
    LoginResult failure;
    if (!fetchRequestToken(failure))
        return failure;
    return answerAuthorizePage(account, password, true);
}

// Denying needs a request token too, because the form names the request being answered.
WeiboClient::LoginResult WeiboClient::deny()
{
    if (!hasConsumer())
        return { LoginOutcome::Failed, refused };
    LoginResult failure;
    if (!fetchRequestToken(failure))
        return failure;
    return answerAuthorizePage({}, {}, false);
}

// The page is tested in order: PIN, denial, error message, anything else. When no answer comes the
// request token is kept, so the next try can use it again.
WeiboClient::LoginResult WeiboClient::answerAuthorizePage(const std::string& account, const std::string& password, bool allow)
{
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = m_base + "oauth/authorize";
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    request.body = bytesOf(OAuthSigner::formEncode({ { "oauth_token", m_requestToken }, { "userId", account }, { "passwd", password },
        { "action", allow ? "allow" : "deny" } }));
    HttpError error;
    const auto body = HttpClient::perform(request, &error);
    if (!body) {
        Log::info("weibo: no answer from the authorize page: " + error.message);
        return { LoginOutcome::Failed, unreachable };
    }
    const std::string page = textOf(*body);
    // An empty PIN element does not count, and the page goes on to the later checks.
    if (auto pin = elementText(page, "pin"); pin && !pin->empty()) {
        Log::addSecret(*pin);
        return fetchAccessToken(*pin);
    }
    if (page.find("id=\"denied\"") != std::string::npos) {
        m_requestToken.clear();
        m_requestSecret.clear();
        Log::info("weibo: the authorization was denied");
        return { LoginOutcome::Denied, "你拒绝了应用的授权。" };
    }
    if (auto message = elementText(page, "error")) {
        // An expired request token cannot be answered again: the next try asks for a new one.
        if (page.find("name=\"oauth_token\"") == std::string::npos) {
            m_requestToken.clear();
            m_requestSecret.clear();
        }
        return { LoginOutcome::AskAgain, message->empty() ? "帐号或密码错误" : *message };
    }
    Log::info("weibo: the authorize page answered without a PIN");
    return { LoginOutcome::Failed, refused };
}

WeiboClient::LoginResult WeiboClient::fetchAccessToken(const std::string& pin)
{
    const std::string url = m_base + "oauth/access_token";
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = url;
    request.headers.emplace_back("Authorization",
        OAuthSigner::authorizationHeader("POST", url, { m_key, m_secret, m_requestToken, m_requestSecret }, { { "oauth_verifier", pin } }, {},
            OAuthSigner::nonce(), OAuthSigner::timestamp()));
    // Cleared only after the header above was signed with them, and before the outcome is known: a
    // failed exchange therefore needs a whole new login, not just the PIN again.
    m_requestToken.clear();
    m_requestSecret.clear();
    HttpError error;
    const auto body = HttpClient::perform(request, &error);
    if (!body) {
        Log::info("weibo: no answer to the access token: " + error.message);
        return { LoginOutcome::Failed, unreachable };
    }
    const std::string text = textOf(*body);
    if (!adoptAuthorization(text)) {
        Log::info("weibo: the access-token answer holds no token");
        return { LoginOutcome::Failed, refused };
    }
    // Must follow adoptAuthorization(), which sets the screen name used as the key. If the cache
    // is gone, the login lasts only as long as this client.
    if (auto cache = m_cache.lock())
        cache->storeAuthorization(m_screenName, text);
    Log::info("weibo: authorized");
    return { LoginOutcome::Authorized, {} };
}

void WeiboClient::signOut()
{
    // Copied before the members are cleared, since the cache entry is filed under it. The empty
    // text stored there has no token, so adoptAuthorization() rejects it if it is read back.
    const std::string name = m_screenName;
    m_token.clear();
    m_tokenSecret.clear();
    m_screenName.clear();
    if (auto cache = m_cache.lock())
        cache->storeAuthorization(name, "");
}

void WeiboClient::setCurrent(std::shared_ptr<WeiboClient> client)
{
    std::lock_guard lock(shared().mutex);
    shared().current = std::move(client);
}

std::shared_ptr<WeiboClient> WeiboClient::current()
{
    std::lock_guard lock(shared().mutex);
    return shared().current;
}

void WeiboClient::setAlertSink(AlertSink sink)
{
    std::lock_guard lock(shared().mutex);
    shared().sink = std::move(sink);
}

void WeiboClient::setLoginAgainSink(LoginAgainSink sink)
{
    std::lock_guard lock(shared().mutex);
    shared().loginAgain = std::move(sink);
}

// Both ends of the range count: 21332 is a refusal, 21333 is not. A missing code, or one sent as a
// string, is not a refusal either.
bool WeiboClient::isAuthorizationRefusal(const nlohmann::json& answer)
{
    const auto code = answer.find("error_code");
    if (code == answer.end() || !code->is_number_integer())
        return false;
    const auto value = code->get<long long>();
    return value == 40109 || (value >= 21301 && value <= 21332);
}

void WeiboClient::showAlert(const std::string& message)
{
    AlertSink sink;
    {
        std::lock_guard lock(shared().mutex);
        sink = shared().sink;
    }
    if (sink)
        sink("新浪微博", message);
    else
        Log::info("weibo: " + message);
}

std::shared_ptr<WeiboCall> WeiboClient::upload(const std::string& status, const std::vector<std::uint8_t>& jpeg, Completion completion,
    std::shared_ptr<void> context)
{
    // On null nothing was sent, no alert is shown and the completion never runs, so the caller has
    // to check the result.
    if (!isAuthorized() || !hasConsumer())
        return nullptr;
    const std::string url = m_base + "statuses/upload.json";
    // The nonce makes it unlikely that the boundary also occurs inside the status or the image.
    const std::string boundary = "----weibo" + OAuthSigner::nonce();
    std::string head;
    auto field = [&](const std::string& name, const std::string& value) {
        head += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    };
    field("status", status);
    field("source", m_key);
    head += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"pic\"; filename=\"image.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n";
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = url;
    // A multipart body is not signed: only the protocol parameters are.
    request.headers.emplace_back("Authorization",
        OAuthSigner::authorizationHeader("POST", url, { m_key, m_secret, m_token, m_tokenSecret }, {}, {}, OAuthSigner::nonce(), OAuthSigner::timestamp()));
    request.headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + boundary);
    request.body = bytesOf(head);
    request.body.insert(request.body.end(), jpeg.begin(), jpeg.end());
    // The leading line break belongs to the delimiter, not to the image; the closing two dashes
    // end the whole body.
    const std::string tail = "\r\n--" + boundary + "--\r\n";
    request.body.insert(request.body.end(), tail.begin(), tail.end());
    return startCall(std::move(request), std::move(completion), std::move(context));
}

std::shared_ptr<WeiboCall> WeiboClient::update(const std::string& status, Completion completion, std::shared_ptr<void> context)
{
    if (!isAuthorized() || !hasConsumer())
        return nullptr;
    const std::string url = m_base + "statuses/update.json";
    // One list feeds both the signature and the body. If they differed, the server would compute
    // another signature and reject the request.
    const OAuthParameters form { { "status", status }, { "source", m_key } };
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = url;
    request.headers.emplace_back("Authorization",
        OAuthSigner::authorizationHeader("POST", url, { m_key, m_secret, m_token, m_tokenSecret }, {}, form, OAuthSigner::nonce(), OAuthSigner::timestamp()));
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    request.body = bytesOf(OAuthSigner::formEncode(form));
    return startCall(std::move(request), std::move(completion), std::move(context));
}

std::shared_ptr<WeiboCall> WeiboClient::startCall(HttpRequest request, Completion completion, std::shared_ptr<void> context)
{
    std::shared_ptr<WeiboCall> call(new WeiboCall());
    call->m_completion = std::move(completion);
    call->m_context = std::move(context);
    // A deliberate cycle: the call owns itself, so the caller may drop the returned pointer while
    // the request runs. complete() breaks it.
    call->m_self = call;
    // The call owns the connection, so the handlers hold it weakly; strong captures would tie the
    // two together.
    std::weak_ptr<WeiboCall> weak = call;
    Log::info("weibo: posting a status");
    call->m_connection = HttpConnection::fetch(
        std::move(request),
        [weak](HttpBody body) {
            if (auto c = weak.lock())
                c->finish(body);
        },
        [weak](const HttpError& error) {
            if (auto c = weak.lock()) {
                Log::info("weibo: the status call failed: " + error.message);
                c->fail(unreachable);
            }
        });
    return call;
}

void WeiboCall::finish(const HttpBody& body)
{
    // With exceptions turned off, bad JSON yields a discarded value, which the next check catches.
    const nlohmann::json answer = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) {
        fail("新浪微博的回答无法读取，发布失败。");
        return;
    }
    // The presence of "error" decides, whatever its type; a value that is not a string is reported
    // as "unknown error".
    if (answer.contains("error")) {
        const std::string message = answer["error"].is_string() ? answer["error"].get<std::string>() : std::string("unknown error");
        Log::info("weibo: the status was refused: " + message);
        m_failed = true;
        if (WeiboClient::isAuthorizationRefusal(answer)) {
            refusedAuthorization();
            complete(answer);
            return;
        }
        m_error = "发布失败：" + message;
        WeiboClient::showAlert(m_error);
        complete(answer);
        return;
    }
    Log::info("weibo: the status was posted");
    complete(answer);
}

// Only records the refusal and tells the person. The client's token stays as it is, so the
// login-again sink has to start the new login. Without that sink the message goes out as an
// ordinary alert.
void WeiboCall::refusedAuthorization()
{
    // The server's English words are no help to the person; a new login is.
    m_authorizationRefused = true;
    m_error = WeiboClient::authorizationRefusedMessage;
    WeiboClient::LoginAgainSink sink;
    {
        std::lock_guard lock(shared().mutex);
        sink = shared().loginAgain;
    }
    if (sink)
        sink(m_error);
    else
        WeiboClient::showAlert(m_error);
}

// For calls without a readable answer: the completion gets a null JSON value, whereas a refusal by
// the server passes the server's object on.
void WeiboCall::fail(const std::string& message)
{
    m_failed = true;
    m_error = message;
    WeiboClient::showAlert(message);
    complete(nlohmann::json());
}

// Each outcome ends here, after the error fields are set and any message is shown, so the
// completion sees the final state.
void WeiboCall::complete(const nlohmann::json& answer)
{
    // Released at the end of this call.
    const std::shared_ptr<WeiboCall> self = std::move(m_self);
    m_finished = true;
    m_connection.reset();
    // Moved into a local, so whatever the completion captured is released when this call returns,
    // even if someone still holds the WeiboCall.
    if (auto completion = std::move(m_completion))
        completion(*this, answer);
}

}
