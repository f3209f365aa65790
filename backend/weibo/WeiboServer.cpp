/*
 * Serves an OAuth 1.0a sign-in and two posting calls over HTTP. A client fetches a request token,
 * its user allows it on an HTML form, which ties the token to an account and a verifier, and the
 * client exchanges both for an access token that signs its posts. Tokens, users, nonces and posts
 * live in the stores, so the handlers change no member of the object. The signed calls go through
 * verify() before anything else, and install() wraps the handlers so that an exception becomes a
 * JSON answer with status 500.
 */
#include "backend/weibo/WeiboServer.h"

#include "backend/server/Log.h"
#include "backend/server/PasswordHasher.h"
#include "backend/server/RandomText.h"
#include "backend/server/TimeText.h"
#include "backend/weibo/OAuthSignature.h"
#include "common/Utf8.h"
#include "common/XmlWriter.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/crypto.h>

#include <algorithm>

namespace velnor::backend {

namespace {

// Counted in code points, not bytes: a Chinese character of three bytes uses up one of the 140.
constexpr size_t kStatusLimit = 140;
constexpr size_t kPictureLimit = 5 * 1024 * 1024;

// Only fills in the answer and does not end the handler. Callers return its void result, or join
// it with a comma to std::nullopt where a value is due.
void error(httplib::Response& response, int status, int code, const std::string& message, const std::string& path)
{
    response.status = status;
    nlohmann::json body {{"error", message}, {"error_code", code}, {"request", path}};
    response.set_content(body.dump(), "application/json; charset=utf-8");
}

// The title is escaped here, but body goes in as markup: a caller that puts outside text into it
// has to escape that first, as loginForm() does.
std::string html(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
           "<title>" + common::XmlWriter::escape(title) + "</title></head><body>" + body + "</body></html>";
}

// The token travels in a hidden field, so the POST finds its request again without a session. Both
// buttons send the same form and differ only in the value of action.
std::string loginForm(const std::string& token, const std::string& message)
{
    std::string e = common::XmlWriter::escape(token);
    return html("授权 - 微博",
        "<h1>微博授权</h1><p>应用请求访问你的微博帐号。</p>"
            + (message.empty() ? "" : "<p class=\"error\" id=\"error\">" + common::XmlWriter::escape(message) + "</p>")
            + "<form method=\"post\" action=\"authorize\">"
              "<input type=\"hidden\" name=\"oauth_token\" value=\"" + e + "\">"
              "<p><label>帐号 <input type=\"text\" name=\"userId\"></label></p>"
              "<p><label>密码 <input type=\"password\" name=\"passwd\"></label></p>"
              "<p><button type=\"submit\" name=\"action\" value=\"allow\">授权</button> "
              "<button type=\"submit\" name=\"action\" value=\"deny\">取消</button></p></form>");
}

size_t codePoints(const std::string& text)
{
    // Skips the bytes of the form 10xxxxxx, which continue a UTF-8 sequence: 宝 is E5 AE 9D and
    // counts once. The count means something only for valid UTF-8, and the callers test
    // isXmlText() before it.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

bool isPicture(const std::string& bytes)
{
    // Compared as unsigned, since a plain char may be signed and would then never equal 0xFF.
    // There is no bounds check, so the size test has to come before the first use.
    auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() < 4)
        return false;
    bool jpeg = at(0) == 0xFF && at(1) == 0xD8;
    bool png = at(0) == 0x89 && bytes.compare(1, 3, "PNG") == 0;
    bool gif = bytes.compare(0, 3, "GIF") == 0;
    return jpeg || png || gif;
}

// Rebuilds the address for the base string: host in lower case, port 80 dropped, no query, because
// its parameters are signed separately. A Host of "Example.COM:80" becomes "example.com", while
// ":8080" stays. The client must have signed exactly this text.
std::string requestUrl(const httplib::Request& request)
{
    std::string host = request.get_header_value("Host");
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (host.ends_with(":80"))
        host.resize(host.size() - 3);
    return "http://" + host + request.path;
}

}

// Throws when the consumer file is invalid or cannot be written. The stores are held by reference
// and have to outlive this object.
WeiboServer::WeiboServer(Stores& stores, const std::filesystem::path& dataDir, std::string publicUrl)
    : m_stores(stores)
    , m_consumer(ConsumerCredentials::loadOrCreate(dataDir))
    , m_publicUrl(std::move(publicUrl))
{
}

void WeiboServer::install(httplib::Server& server)
{
    // Turns a member function into a handler. The handlers keep `this`, so the object must live as
    // long as the server may call them.
    auto bindTo = [this](void (WeiboServer::*method)(const httplib::Request&, httplib::Response&)) {
        return [this, method](const httplib::Request& q, httplib::Response& r) {
            try {
                (this->*method)(q, r);
            } catch (const std::exception& e) {
                // The cause goes to the log alone; the client gets a general message.
                Log::info(q.path + ": failed: " + e.what());
                error(r, 500, 10001, "system error", q.path);
            }
        };
    };
    server.Get(R"(/weibo/oauth/request_token)", bindTo(&WeiboServer::requestToken));
    server.Post(R"(/weibo/oauth/request_token)", bindTo(&WeiboServer::requestToken));
    server.Get(R"(/weibo/oauth/authorize)", bindTo(&WeiboServer::authorizePage));
    server.Post(R"(/weibo/oauth/authorize)", bindTo(&WeiboServer::authorize));
    server.Get(R"(/weibo/oauth/access_token)", bindTo(&WeiboServer::accessToken));
    server.Post(R"(/weibo/oauth/access_token)", bindTo(&WeiboServer::accessToken));
    // The path with .json and the one without reach the same handler, but the path is part of what
    // is signed, so a client has to sign the one it calls.
    server.Post(R"(/weibo/statuses/update(?:\.json)?)", bindTo(&WeiboServer::update));
    server.Post(R"(/weibo/statuses/upload(?:\.json)?)", bindTo(&WeiboServer::upload));
    server.Get(R"(/weibo/pic/([0-9]+)\.jpg)", bindTo(&WeiboServer::picture));
}

// The timestamp is part of the stored value, so a nonce may come back with another timestamp; only
// the pair has to be new.
bool WeiboServer::freshNonce(const std::string& nonce, const std::string& timestamp)
{
    // Kept in the database, so that a request replayed through another process over it fails too.
    return m_stores.weibo.useNonce(timestamp + ":" + nonce, TimeText::now());
}

// tokenKind is null for the one call made before a token exists, which is signed with an empty
// token secret. Otherwise the token must be of that kind, so a request token cannot post and an
// access token cannot be exchanged.
std::optional<WeiboServer::SignedRequest> WeiboServer::verify(
    const httplib::Request& request, httplib::Response& response, const char* tokenKind)
{
    SignedRequest result;
    result.oauth = OAuthSignature::parseHeader(request.get_header_value("Authorization"));
    // OAuth leaves realm out of the signature, so it goes before the header's pairs join the
    // signed parameters.
    result.oauth.erase("realm");
    OAuthParameters parameters;
    // Query and form parameters are signed with their repeats, but oauth_signature is not, as it
    // cannot cover itself. Where the header already gave an oauth_ name, try_emplace keeps the
    // header's value.
    for (const auto& [name, value] : request.params) {
        if (name == "oauth_signature") {
            result.oauth.try_emplace(name, value);
            continue;
        }
        parameters.emplace_back(name, value);
        if (name.rfind("oauth_", 0) == 0)
            result.oauth.try_emplace(name, value);
    }
    // Adds the header's pairs to the signed ones, except a name that the request's parameters
    // already brought, which would otherwise count twice.
    for (const auto& [name, value] : result.oauth) {
        if (name != "oauth_signature" && !request.has_param(name))
            parameters.emplace_back(name, value);
    }
    // A missing pair reads as empty text, just like one sent empty, so the checks below treat both
    // alike.
    auto field = [&](const char* name) {
        auto it = result.oauth.find(name);
        return it == result.oauth.end() ? std::string() : it->second;
    };
    if (field("oauth_consumer_key") != m_consumer.key())
        return error(response, 401, 40111, "consumer key refused", request.path), std::nullopt;
    if (field("oauth_signature_method") != "HMAC-SHA1")
        return error(response, 401, 40112, "unsupported signature method", request.path), std::nullopt;
    if (!field("oauth_version").empty() && field("oauth_version") != "1.0")
        return error(response, 401, 40113, "unsupported OAuth version", request.path), std::nullopt;
    if (field("oauth_nonce").empty() || field("oauth_timestamp").empty())
        return error(response, 401, 40114, "nonce and timestamp required", request.path), std::nullopt;

    std::string tokenSecret;
    if (tokenKind) {
        // An unknown token and one of the wrong kind get the same answer.
        result.token = m_stores.weibo.findToken(field("oauth_token"));
        if (!result.token || result.token->kind != tokenKind)
            return error(response, 401, 40109, "token refused", request.path), std::nullopt;
        tokenSecret = result.token->secret;
    }
    std::string base = OAuthSignature::baseString(request.method, requestUrl(request), parameters);
    std::string expected = OAuthSignature::sign(base, m_consumer.secret(), tokenSecret);
    std::string given = field("oauth_signature");
    // CRYPTO_memcmp takes the same time wherever the texts differ. It reads one length from both,
    // so the sizes are compared first.
    if (given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), given.size()) != 0) {
        Log::info(request.path + ": signature refused");
        return error(response, 401, 40107, "signature refused", request.path), std::nullopt;
    }
    // Comes last because it records the nonce: a request with a wrong signature leaves nothing in
    // the store and cannot use up the nonce of a genuine one.
    if (!freshNonce(field("oauth_nonce"), field("oauth_timestamp")))
        return error(response, 401, 40115, "nonce used before", request.path), std::nullopt;
    return result;
}

void WeiboServer::requestToken(const httplib::Request& request, httplib::Response& response)
{
    auto signedRequest = verify(request, response, nullptr);
    if (!signedRequest)
        return;
    WeiboToken token;
    token.token = RandomText::hex(16);
    token.secret = RandomText::hex(16);
    token.kind = "request";
    // Without a callback the token gets "oob", which is no web address, so authorize() later shows
    // the PIN on a page instead of redirecting.
    token.callback = signedRequest->oauth.count("oauth_callback") ? signedRequest->oauth["oauth_callback"] : "oob";
    // Kept and written back into a redirect: text only (a database of PostgreSQL holds no other).
    if (!common::Utf8::isXmlText(token.callback))
        return error(response, 400, 40116, "callback refused", request.path);
    token.created = TimeText::now();
    m_stores.weibo.addToken(token);
    response.set_content("oauth_token=" + token.token + "&oauth_token_secret=" + token.secret
            + "&oauth_callback_confirmed=true",
        "application/x-www-form-urlencoded");
}

void WeiboServer::authorizePage(const httplib::Request& request, httplib::Response& response)
{
    std::string token = request.get_param_value("oauth_token");
    auto stored = m_stores.weibo.findToken(token);
    // A token with a userId was already allowed by an account, so it gets no second form.
    if (!stored || stored->kind != "request" || stored->userId) {
        response.status = 400;
        response.set_content(html("授权失败", "<h1>授权失败</h1><p id=\"error\">授权请求无效或已过期。</p>"), "text/html; charset=utf-8");
        return;
    }
    response.set_content(loginForm(token, ""), "text/html; charset=utf-8");
}

void WeiboServer::authorize(const httplib::Request& request, httplib::Response& response)
{
    std::string token = request.get_param_value("oauth_token");
    std::string name = request.get_param_value("userId");
    std::string password = request.get_param_value("passwd");
    auto stored = m_stores.weibo.findToken(token);
    // Tested again, because the POST can arrive without the page, or after another copy of the
    // form allowed the token.
    if (!stored || stored->kind != "request" || stored->userId) {
        response.status = 400;
        response.set_content(html("授权失败", "<h1>授权失败</h1><p id=\"error\">授权请求无效或已过期。</p>"), "text/html; charset=utf-8");
        return;
    }
    // Refusing needs no account, so this precedes the checks of name and password. With the token
    // removed, the client's later exchange fails in verify().
    if (request.get_param_value("action") == "deny") {
        m_stores.weibo.removeToken(token);
        response.set_content(html("已取消", "<h1>已取消授权</h1><p id=\"denied\">你拒绝了应用的授权请求。</p>"), "text/html; charset=utf-8");
        return;
    }
    // This and the wrong password below leave the token as it was, so the user can try again with
    // the form sent back.
    if (name.empty() || password.empty() || !common::Utf8::isXmlText(name) || codePoints(name) > 50) {
        response.set_content(loginForm(token, "请输入帐号和密码"), "text/html; charset=utf-8");
        return;
    }
    auto user = m_stores.weibo.findUser(name);
    // An unknown name is no error: it gets an account below, with the password just typed. Only a
    // known name can fail here.
    if (user && !PasswordHasher::verify(user->passwordHash, password)) {
        response.set_content(loginForm(token, "帐号或密码错误"), "text/html; charset=utf-8");
        return;
    }
    if (!user) {
        user = m_stores.weibo.createUser(name, PasswordHasher::hash(password), TimeText::now());
        Log::info("weibo account " + std::to_string(user->id) + " created");
    }
    std::string pin = RandomText::digits(6);
    m_stores.weibo.authorize(token, user->id, pin);
    const std::string& callback = stored->callback;
    if (callback.rfind("http://", 0) == 0 || callback.rfind("https://", 0) == 0) {
        // A callback with a query of its own is continued with &: "/cb?x=1" becomes
        // "/cb?x=1&oauth_token=...", while "/cb" gets a ?.
        std::string separator = callback.find('?') == std::string::npos ? "?" : "&";
        response.set_redirect(callback + separator + "oauth_token=" + token + "&oauth_verifier=" + pin);
        return;
    }
    response.set_content(html("授权成功",
                             "<h1>授权成功</h1><p>请在应用中输入授权码：</p><p class=\"pin\"><span id=\"pin\">" + pin
                                 + "</span></p>"),
        "text/html; charset=utf-8");
}

void WeiboServer::accessToken(const httplib::Request& request, httplib::Response& response)
{
    auto signedRequest = verify(request, response, "request");
    if (!signedRequest)
        return;
    const WeiboToken& requestToken = *signedRequest->token;
    std::string verifier = signedRequest->oauth["oauth_verifier"];
    // The stored verifier must not be empty, or an exchange without oauth_verifier would match a
    // token that has none. The sizes are compared before CRYPTO_memcmp for the same reason as in
    // verify().
    if (!requestToken.userId || requestToken.verifier.empty() || verifier.size() != requestToken.verifier.size()
        || CRYPTO_memcmp(verifier.data(), requestToken.verifier.data(), verifier.size()) != 0)
        return error(response, 401, 40118, "verifier refused", request.path);
    // Looked up before the token is removed: if the account is gone, the || below stops and the
    // token stays.
    auto user = m_stores.weibo.findUser(requestToken.userId);
    // A request token is exchanged once, also when two exchanges of it race.
    if (!user || !m_stores.weibo.removeToken(requestToken.token))
        return error(response, 401, 40118, "verifier refused", request.path);
    WeiboToken access;
    access.token = RandomText::hex(16);
    access.secret = RandomText::hex(16);
    access.kind = "access";
    access.userId = user->id;
    access.created = TimeText::now();
    m_stores.weibo.addToken(access);
    Log::info("weibo access granted to user " + std::to_string(user->id));
    // The name is free text, and an & or = in it would break the form body, so it alone is
    // encoded.
    response.set_content("oauth_token=" + access.token + "&oauth_token_secret=" + access.secret
            + "&user_id=" + std::to_string(user->id) + "&screen_name=" + OAuthSignature::encode(user->name),
        "application/x-www-form-urlencoded");
}

// The common end of update() and upload(). signedRequest must come from verify() with a token
// kind, as its token is used without a test. An empty picture means a post without one, and the
// answer then has no original_pic.
void WeiboServer::post(const httplib::Request& request, httplib::Response& response,
    const SignedRequest& signedRequest, const std::string& status, const std::string& source,
    const std::string& picture)
{
    if (source != m_consumer.key())
        return error(response, 400, 10006, "source paramter(appkey) is missing or wrong", request.path);
    if (status.empty() || !common::Utf8::isXmlText(status))
        return error(response, 400, 20008, "content is null or not text", request.path);
    // A text of exactly 140 code points still passes.
    if (codePoints(status) > kStatusLimit)
        return error(response, 400, 20012, "text too long, please input text less than 140 characters", request.path);
    auto user = m_stores.weibo.findUser(signedRequest.token->userId);
    if (!user)
        return error(response, 401, 21314, "token refused", request.path);
    WeiboPost post;
    post.userId = user->id;
    post.text = status;
    post.source = source;
    post.created = TimeText::now();
    // The store gives the id, from which the picture's address in the answer is made.
    post.id = m_stores.weibo.addPost(post, picture);
    Log::info("weibo post " + std::to_string(post.id) + " by user " + std::to_string(user->id));
    nlohmann::json body {{"id", post.id}, {"text", post.text}, {"created_at", TimeText::readable(post.created)},
        {"source", post.source}, {"user", {{"id", user->id}, {"screen_name", user->name}}}};
    // m_publicUrl has to end with a slash, as nothing is put between: post 7 adds
    // "weibo/pic/7.jpg" to it.
    if (!picture.empty())
        body["original_pic"] = m_publicUrl + "weibo/pic/" + std::to_string(post.id) + ".jpg";
    response.set_content(body.dump(), "application/json; charset=utf-8");
}

void WeiboServer::update(const httplib::Request& request, httplib::Response& response)
{
    auto signedRequest = verify(request, response, "access");
    if (!signedRequest)
        return;
    // get_param_value() would quietly take the first of several values, so a repeated field is
    // refused.
    if (request.get_param_value_count("status") != 1 || request.get_param_value_count("source") != 1)
        return error(response, 400, 10016, "status and source are required once", request.path);
    post(request, response, *signedRequest, request.get_param_value("status"), request.get_param_value("source"), "");
}

void WeiboServer::upload(const httplib::Request& request, httplib::Response& response)
{
    auto signedRequest = verify(request, response, "access");
    if (!signedRequest)
        return;
    // The fields of a multipart body are in files, not in params. The signature checked above
    // therefore covers the OAuth pairs and the query, not these parts.
    if (request.files.count("status") != 1 || request.files.count("source") != 1 || request.files.count("pic") != 1)
        return error(response, 400, 10016, "status, source and pic are required once", request.path);
    std::string picture = request.get_file_value("pic").content;
    if (!isPicture(picture) || picture.size() > kPictureLimit)
        return error(response, 400, 20006, "image is not a JPEG, PNG or GIF picture, or too large", request.path);
    post(request, response, *signedRequest, request.get_file_value("status").content,
        request.get_file_value("source").content, picture);
}

void WeiboServer::picture(const httplib::Request& request, httplib::Response& response)
{
    // The route lets only digits through to this conversion, so it meets no sign and no empty
    // text.
    auto bytes = m_stores.weibo.picture(std::stoll(request.matches[1]));
    if (!bytes) {
        response.status = 404;
        return;
    }
    response.set_content(*bytes, "image/jpeg");
}

}
