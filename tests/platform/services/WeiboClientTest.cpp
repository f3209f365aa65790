/*
 * Runs the client against a live backend process: logging in, signing out, posting text and
 * pictures, and failing in several ways. A login returns its outcome directly, while a post
 * answers later: into ties a completion to an Answer, and wait runs the main loop until it is
 * filled. Clients built by the fixture share one authorization cache, so a login made by one is
 * seen by the next. Alerts are collected through a sink, and the backend's database shows what
 * really arrived.
 */
#include "platform/services/WeiboClient.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/graphics/Image.h"

#include "tests/support/BackendProcess.h"
#include "tests/support/BackendRows.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using platform::WeiboClient;
using Outcome = WeiboClient::LoginOutcome;
using velnor::test::BackendProcess;

// Holds a single authorization and ignores the lookup argument, so clients that share the cache
// see the same login. stores is not lowered by a removal, so it still tells that something was
// once written.
class MemoryCache : public platform::WeiboAuthorizationCache {
public:
    void storeAuthorization(const std::string&, const std::string& text) override { stored = text; ++stores; }
    std::string fetchAuthorization(const std::string&) override { return stored; }
    void removeAuthorization(const std::string&) override { stored.clear(); }
    std::string stored;
    int stores = 0;
};

class WeiboClientTest : public ::testing::Test {
protected:
    WeiboClientTest()
    {
        platform::RunLoop::main().adoptCurrentThread();
        platform::Log::setFile(m_home.path() / "test.log");
        platform::WeiboClient::setAlertSink([this](const std::string&, const std::string& message) { alerts.push_back(message); });
    }
    ~WeiboClientTest() override
    {
        // The sink refers to this fixture and the log file lies in its home, so both are let go
        // here, before the members are destroyed. A later alert would otherwise write to a dead
        // object.
        platform::WeiboClient::setAlertSink({});
        platform::Log::setFile({});
    }

    // An empty base stands for the running backend; a test passes another one to reach an address
    // where no server answers.
    std::shared_ptr<WeiboClient> client(const std::string& key, const std::string& secret, const std::string& base = {})
    {
        return WeiboClient::create(base.empty() ? m_backend.weiboBase() : base, key, secret, m_cache);
    }
    std::shared_ptr<WeiboClient> client() { return client(m_backend.weiboConsumerKey(), m_backend.weiboConsumerSecret()); }

    // done tells an open call from a finished one, since failed is false both before the answer
    // and after a success.
    struct Answer {
        bool done = false;
        bool failed = false;
        nlohmann::json json;
    };
    // The completion only refers to the Answer and does not own it, so the Answer has to outlive
    // the call.
    WeiboClient::Completion into(Answer& answer)
    {
        return [&answer](platform::WeiboCall& call, const nlohmann::json& json) {
            answer.done = true;
            answer.failed = call.failed();
            answer.json = json;
        };
    }
    // An ASSERT leaves only the function it stands in: after a timeout the test is marked as
    // failed, but its body goes on behind the call to wait.
    void wait(const Answer& answer) { ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return answer.done; }, 20)); }

    // Reads the backend's own database. Each row holds the text, the source and the picture's
    // length in bytes, all as strings, in the order of their ids.
    std::vector<std::vector<std::string>> posts()
    {
        return velnor::test::backendRows(m_backend.dataDir(), "SELECT text, source, length(picture) FROM weibo_post ORDER BY id");
    }
    std::string logText()
    {
        std::ifstream in(m_home.path() / "test.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Declaration order matters: the home is made before the backend starts and is destroyed after
    // it.
    velnor::test::TempHome m_home;
    BackendProcess m_backend;
    std::shared_ptr<MemoryCache> m_cache = std::make_shared<MemoryCache>();
    std::vector<std::string> alerts;
};

TEST_F(WeiboClientTest, ALoginWithThePinAuthorizesAndSignedPostsOfChineseTextWithSpacesAreAccepted)
{
    auto weibo = client();
    EXPECT_FALSE(weibo->isAuthorized());
    // A wrong password for a known account asks again with the same request token.
    ASSERT_EQ(weibo->logIn("小红", "first-pass").outcome, Outcome::Authorized);
    weibo->signOut();
    const auto wrong = weibo->logIn("小红", "not-it");
    // This outcome differs from Failed in that the caller can prompt once more; the same client
    // logs in with the right password next.
    EXPECT_EQ(wrong.outcome, Outcome::AskAgain);
    EXPECT_FALSE(wrong.message.empty());
    ASSERT_EQ(weibo->logIn("小红", "first-pass").outcome, Outcome::Authorized);
    EXPECT_TRUE(weibo->isAuthorized());
    // The token secret has to be cached along with the token, since a later client could not sign
    // without it.
    EXPECT_NE(m_cache->stored.find("oauth_token_secret="), std::string::npos);

    Answer update;
    // Spaces, the tilde, the percent sign, the ampersand and the UTF-8 bytes all enter the
    // signature. If client and server encoded one of them differently, the signatures would not
    // match.
    ASSERT_TRUE(weibo->update("宝宝 出生了 ~ 100% & 平安!", into(update)));
    wait(update);
    EXPECT_FALSE(update.failed) << update.json.dump();
    EXPECT_EQ(update.json.value("text", ""), "宝宝 出生了 ~ 100% & 平安!");

    auto picture = platform::Image::create(130, 97);
    Answer upload;
    ASSERT_TRUE(weibo->upload("via 红 鸡蛋", picture->encodeJPEG(0.8), into(upload)));
    // Signing out right after the post cannot take its token away.
    weibo->signOut();
    EXPECT_EQ(m_cache->stored, "");
    EXPECT_FALSE(weibo->isAuthorized());
    wait(upload);
    EXPECT_FALSE(upload.failed) << upload.json.dump();
    EXPECT_TRUE(upload.json.contains("original_pic"));

    const auto rows = posts();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], "via 红 鸡蛋");
    EXPECT_EQ(rows[1][1], m_backend.weiboConsumerKey());
    // Row 1 is the upload, and this is the length of its picture; "0" would mean that the image
    // bytes were lost on the way.
    EXPECT_NE(rows[1][2], "0");
    EXPECT_TRUE(alerts.empty());

    // A fresh engine finds the cached authorization.
    ASSERT_EQ(weibo->logIn("小红", "first-pass").outcome, Outcome::Authorized);
    auto second = client();
    // second never logged in itself, so its authorization can only come from the shared cache.
    EXPECT_TRUE(second->isAuthorized());

    const std::string log = logText();
    // The login just above has filled the cache again. That matters, because a search for an empty
    // text would match at position 0 and fail the check.
    for (const auto& secret : { std::string("first-pass"), m_backend.weiboConsumerSecret(), m_cache->stored })
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    EXPECT_EQ(log.find("OAuth oauth_"), std::string::npos);
}

TEST_F(WeiboClientTest, ADenialIsTellingAndOtherFailuresAreFailures)
{
    EXPECT_EQ(client()->deny().outcome, Outcome::Denied);

    // A known key with a wrong secret, an unknown key, an empty pair, and good credentials for a
    // port where no server is expected.
    const struct {
        std::string key;
        std::string secret;
        std::string base;
    } failing[] = {
        { m_backend.weiboConsumerKey(), "0123456789abcdef0123456789abcdef", {} },
        { "123456789", m_backend.weiboConsumerSecret(), {} },
        { "", "", {} },
        { m_backend.weiboConsumerKey(), m_backend.weiboConsumerSecret(), "http://127.0.0.1:9/weibo/" },
    };
    for (const auto& f : failing) {
        const auto result = client(f.key, f.secret, f.base)->logIn("小红", "first-pass");
        EXPECT_EQ(result.outcome, Outcome::Failed) << f.key << " " << f.base;
        EXPECT_FALSE(result.message.empty());
    }
    EXPECT_TRUE(m_cache->stored.empty());
    // An empty cache alone could also follow a store and a removal; the count of 0 shows that
    // nothing was ever written.
    EXPECT_EQ(m_cache->stores, 0);
}

TEST_F(WeiboClientTest, AFailedPostShowsTheClientsAlertEvenWhenItsMakerIsGone)
{
    auto weibo = client();
    ASSERT_EQ(weibo->logIn("小红", "first-pass").outcome, Outcome::Authorized);
    // Too long a status is refused by the server; the call reports it itself.
    Answer refused;
    // The text is 141 * 3 = 423 one-byte letters. The last argument is a temporary that the test
    // does not hold on to.
    weibo->update(std::string(141 * 3, 'a'), into(refused), std::make_shared<int>(7));
    wait(refused);
    EXPECT_TRUE(refused.failed);
    ASSERT_EQ(alerts.size(), 1u);

    // Nobody waits for this one: the alert still comes.
    m_backend.stop();
    {
        // The test gives up its handle at the end of this block, before the loop runs, and passes
        // no completion. The request has to last on its own until its failure raises the count
        // from 1 to 2.
        auto call = weibo->update("宝宝", {});
        ASSERT_TRUE(call);
    }
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return alerts.size() == 2; }, 20));
}

}
