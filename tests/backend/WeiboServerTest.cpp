/*
 * Drives the backend's Weibo OAuth 1.0 endpoints over HTTP as a signing client would: request
 * token, login page with its PIN, access token, then signed status posts. authorization() builds
 * the signed header the requests carry, and logIn() chains the token steps, each needing the token
 * and secret from the one before. The consumer key and secret are read from the running backend,
 * so signatures made here match what it expects. The tests then spoil the secret, password, PIN,
 * nonce or body and expect a refusal.
 */
#include "tests/backend/BackendFixture.h"

#include "backend/weibo/OAuthSignature.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <ctime>
#include <map>

namespace velnor::test {

using backend::OAuthParameters;
using backend::OAuthSignature;

namespace {

// Splits a form-encoded answer such as "a=1&b=x%20y" into a → "1" and b → "x y". Only values are
// decoded, a piece without '=' is dropped, and a repeated name keeps its last value.
std::map<std::string, std::string> pairs(const std::string& text)
{
    std::map<std::string, std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        std::string pair = text.substr(start, end - start);
        auto equals = pair.find('=');
        if (equals != std::string::npos)
            out[pair.substr(0, equals)] = OAuthSignature::decode(pair.substr(equals + 1));
        // After the last piece this is one past the size, which ends the loop.
        start = end + 1;
    }
    return out;
}

// Text after the first `open` up to the next `close`. Without `open` the result is empty; without
// `close` the oversized count makes substr return the rest of the text.
std::string between(const std::string& text, const std::string& open, const std::string& close)
{
    auto start = text.find(open);
    if (start == std::string::npos)
        return {};
    start += open.size();
    return text.substr(start, text.find(close, start) - start);
}

}

class WeiboServerTest : public BackendFixture {
protected:
    // Left empty for the first step, when no token exists yet: the header then carries no
    // oauth_token and the signature uses an empty token secret.
    struct Token {
        std::string token;
        std::string secret;
    };

    // The Authorization header of a signed request; `signed` are the query or form values
    // that belong into the signature (none for a multipart body).
    std::string authorization(const std::string& method, const std::string& url, const Token& token,
        std::map<std::string, std::string> extra, const OAuthParameters& signedValues = {},
        const std::string& consumerSecret = "")
    {
        // Static, so headers made within the same second, even by different tests of this run,
        // still get different nonces; the server refuses a nonce it has seen.
        static std::atomic<int> counter {0};
        std::map<std::string, std::string> oauth {{"oauth_consumer_key", backend->weiboConsumerKey()},
            {"oauth_nonce", "n" + std::to_string(++counter) + std::to_string(std::time(nullptr))},
            {"oauth_signature_method", "HMAC-SHA1"}, {"oauth_timestamp", std::to_string(std::time(nullptr))},
            {"oauth_version", "1.0"}};
        if (!token.token.empty())
            oauth["oauth_token"] = token.token;
        // insert() keeps names already present, so `extra` can add oauth_callback or
        // oauth_verifier but cannot replace the values set above.
        oauth.insert(extra.begin(), extra.end());
        // Copied before oauth_signature is added, since a signature cannot cover itself. The
        // signed values join only this copy: they count in the signature but stay out of the
        // header.
        OAuthParameters all(oauth.begin(), oauth.end());
        all.insert(all.end(), signedValues.begin(), signedValues.end());
        std::string secret = consumerSecret.empty() ? backend->weiboConsumerSecret() : consumerSecret;
        oauth["oauth_signature"] = OAuthSignature::sign(OAuthSignature::baseString(method, url, all), secret, token.secret);
        std::string header = "Authorization: OAuth ";
        for (const auto& [name, value] : oauth)
            header += name + "=\"" + OAuthSignature::encode(value) + "\", ";
        // Cuts the ", " the loop leaves after the last parameter.
        return header.substr(0, header.size() - 2);
    }

    // "oob" (out of band) asks for a PIN on the page instead of a redirect. An empty secret means
    // the backend's own.
    TestClient::Reply requestToken(const std::string& consumerSecret = "")
    {
        std::string url = backend->weiboBase() + "oauth/request_token";
        return client.post(url, "application/x-www-form-urlencoded", "",
            {authorization("POST", url, {}, {{"oauth_callback", "oob"}}, {}, consumerSecret)});
    }

    // Returns the page whether the login worked or not; the caller looks in it for the PIN or the
    // error.
    std::string authorize(const std::string& token, const std::string& name, const std::string& password)
    {
        std::string body = "oauth_token=" + token + "&userId=" + TestClient::encode(name) + "&passwd="
            + TestClient::encode(password) + "&action=allow";
        return client.post(backend->weiboBase() + "oauth/authorize", "application/x-www-form-urlencoded", body).body;
    }

    // The whole authorization: request token, the login page and its PIN, the access token.
    std::map<std::string, std::string> logIn(const std::string& name, const std::string& password)
    {
        auto request = pairs(requestToken().body);
        EXPECT_EQ(client.get(backend->weiboBase() + "oauth/authorize?oauth_token=" + request["oauth_token"]).status, 200);
        // A refused login has no PIN element, so `pin` is empty and the size check reports it.
        // EXPECT is used because ASSERT cannot return from a function with a result.
        std::string pin = between(authorize(request["oauth_token"], name, password), "<span id=\"pin\">", "</span>");
        EXPECT_EQ(pin.size(), 6u);
        std::string url = backend->weiboBase() + "oauth/access_token";
        // Signed with the request token's secret; the PIN travels as oauth_verifier and so is
        // covered by the signature.
        auto reply = client.post(url, "application/x-www-form-urlencoded", "",
            {authorization("POST", url, {request["oauth_token"], request["oauth_token_secret"]}, {{"oauth_verifier", pin}})});
        EXPECT_EQ(reply.status, 200) << reply.body;
        return pairs(reply.body);
    }
};

TEST_F(WeiboServerTest, ConsumerIsNineDigitsAndThirtyTwoHexDigitsKeptAcrossRestarts)
{
    std::string key = backend->weiboConsumerKey();
    std::string secret = backend->weiboConsumerSecret();
    // npos is also the result for an empty text, so the size check is needed beside it.
    EXPECT_EQ(key.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(key.size(), 9u);
    EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(secret.size(), 32u);
    backend->restart();
    EXPECT_EQ(backend->weiboConsumerKey(), key);
    EXPECT_EQ(backend->weiboConsumerSecret(), secret);
}

TEST_F(WeiboServerTest, RequestSignedWithTheWrongConsumerSecretIsRefused)
{
    auto refused = requestToken(std::string(32, '0'));
    EXPECT_EQ(refused.status, 401);
    EXPECT_FALSE(nlohmann::json::parse(refused.body)["error"].get<std::string>().empty());
    // The same request with the backend's own secret passes, which ties the refusal above to the
    // secret alone.
    auto accepted = pairs(requestToken().body);
    EXPECT_EQ(accepted["oauth_token"].size(), 32u);
    EXPECT_FALSE(accepted["oauth_token_secret"].empty());
}

TEST_F(WeiboServerTest, AuthorizedUserPostsAPictureAndAText)
{
    auto access = logIn("微博妈妈", "weibo-pw");
    EXPECT_EQ(access["screen_name"], "微博妈妈");
    EXPECT_FALSE(access["user_id"].empty());
    Token token {access["oauth_token"], access["oauth_token_secret"]};

    std::string upload = backend->weiboBase() + "statuses/upload";
    FormParts parts {{"status", "我们的宝宝出生了！"}, {"source", backend->weiboConsumerKey()}, {"pic", jpeg(), "image.jpg"}};
    // The multipart fields are not handed to authorization(): only the oauth_ parameters are
    // signed here.
    auto posted = client.post(upload, std::string("multipart/form-data; boundary=") + TestClient::kBoundary,
        TestClient::multipart(parts), {authorization("POST", upload, token, {})});
    ASSERT_EQ(posted.status, 200) << posted.body;
    auto status = nlohmann::json::parse(posted.body);
    EXPECT_EQ(status["text"], "我们的宝宝出生了！");
    EXPECT_EQ(status["user"]["screen_name"], "微博妈妈");
    EXPECT_EQ(client.get(status["original_pic"].get<std::string>()).body, jpeg());
    EXPECT_NE(client.get(backend->baseUrl()).body.find("我们的宝宝出生了！"), std::string::npos);

    std::string update = backend->weiboBase() + "statuses/update";
    // The signature takes the raw values, the body the encoded ones. Unencoded, the '&' in this
    // text would end the status early.
    OAuthParameters form {{"status", "a & b = c+d"}, {"source", backend->weiboConsumerKey()}};
    std::string body = "status=" + TestClient::encode("a & b = c+d") + "&source=" + backend->weiboConsumerKey();
    auto text = client.post(update, "application/x-www-form-urlencoded", body, {authorization("POST", update, token, {}, form)});
    ASSERT_EQ(text.status, 200) << text.body;
    EXPECT_EQ(nlohmann::json::parse(text.body)["text"], "a & b = c+d");

    // A status changed after signing, a replayed nonce and a status over 140 characters fail.
    std::string header = authorization("POST", update, token, {}, form);
    // The order matters: the altered body is refused without using up the nonce, so the same
    // header then passes once and fails on its second use.
    EXPECT_EQ(client.post(update, "application/x-www-form-urlencoded", body + "x", {header}).status, 401);
    EXPECT_EQ(client.post(update, "application/x-www-form-urlencoded", body, {header}).status, 200);
    EXPECT_EQ(client.post(update, "application/x-www-form-urlencoded", body, {header}).status, 401);
    // One character over the limit, with a freshly signed header, so the answer is 400 for the
    // length and not 401.
    std::string longText(141, 'a');
    OAuthParameters longForm {{"status", longText}, {"source", backend->weiboConsumerKey()}};
    EXPECT_EQ(client.post(update, "application/x-www-form-urlencoded",
                  "status=" + longText + "&source=" + backend->weiboConsumerKey(),
                  {authorization("POST", update, token, {}, longForm)})
                  .status,
        400);
}

TEST_F(WeiboServerTest, WrongPasswordOrWrongPinGivesNoAccess)
{
    // This login succeeds first, so the refusal below comes from the password and not from the
    // name.
    logIn("papa", "right");
    auto request = pairs(requestToken().body);
    std::string page = authorize(request["oauth_token"], "papa", "wrong");
    EXPECT_EQ(page.find("id=\"pin\""), std::string::npos);
    EXPECT_NE(page.find("id=\"error\""), std::string::npos);

    // The request token survives the failed attempt and still yields a PIN with the right
    // password.
    std::string pin = between(authorize(request["oauth_token"], "papa", "right"), "<span id=\"pin\">", "</span>");
    // Picks a PIN that differs from the real one even if that happens to be 111111.
    std::string wrongPin = pin == "111111" ? "222222" : "111111";
    std::string url = backend->weiboBase() + "oauth/access_token";
    auto reply = client.post(url, "application/x-www-form-urlencoded", "",
        {authorization("POST", url, {request["oauth_token"], request["oauth_token_secret"]}, {{"oauth_verifier", wrongPin}})});
    EXPECT_EQ(reply.status, 401);
}

}

namespace velnor::test {

// Two processes behind one address share what nonces were used: a signed request replayed
// through the other one is refused too.
TEST_F(WeiboServerTest, ANonceIsAcceptedOnceAcrossProcesses)
{
    if (!TestDatabase::postgres())
        GTEST_SKIP() << "several processes share a PostgreSQL database only";
    BackendProcess other(BackendProcess::Beside {*backend});
    const std::string url = backend->weiboBase() + "oauth/request_token";
    // Signed for the first process's address, which the second one is told it serves too.
    const std::string header = authorization("POST", url, {}, {{"oauth_callback", "oob"}});
    const std::string host = "Host: 127.0.0.1:" + std::to_string(backend->port());
    EXPECT_EQ(client.post(other.weiboBase() + "oauth/request_token", "application/x-www-form-urlencoded", "", {header, host}).status, 200);
    // The second process took the nonce first, so the very process the header was signed for must
    // now refuse it.
    EXPECT_EQ(client.post(url, "application/x-www-form-urlencoded", "", {header}).status, 401);
}

}
