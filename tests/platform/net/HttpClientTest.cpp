/*
 * Sends requests through HttpClient::perform to a LoopbackServer started inside the test process
 * and checks both ends of the exchange. On the client side a test looks at the returned optional
 * body, and at HttpError where one is passed. On the server side it reads the recorded requests,
 * which are stored before their answers leave and so are complete once perform returns a body.
 * Connections and request options may carry over between calls on one thread, so several tests
 * depend on the order of their requests.
 */
#include "platform/net/HttpClient.h"

#include "tests/platform/net/LoopbackServer.h"

#include <gtest/gtest.h>

using namespace platform;
using velnor::test::LoopbackServer;

namespace {

std::string text(const std::optional<HttpBody>& body)
{
    return body ? std::string(body->begin(), body->end()) : std::string("<none>");
}

HttpRequest get(const std::string& url)
{
    HttpRequest r;
    r.url = url;
    return r;
}

HttpRequest post(const std::string& url, const std::string& body)
{
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = url;
    r.headers = {{"Content-Type", "application/x-test"}};
    r.body.assign(body.begin(), body.end());
    return r;
}

// The timeout is static state of HttpClient and would leak into later tests. The old value is read
// in the initialiser, before the body sets the new one, and is put back on scope exit, even when
// an ASSERT returns early.
class TimeoutGuard {
public:
    explicit TimeoutGuard(double seconds) : m_saved(HttpClient::timeout()) { HttpClient::setTimeout(seconds); }
    ~TimeoutGuard() { HttpClient::setTimeout(m_saved); }

private:
    double m_saved;
};

}

TEST(HttpClient, ReturnsTheBodyWhateverTheStatus)
{
    LoopbackServer server;
    server.answer("/ok", "<Response><Result>1</Result></Response>");
    server.answer("/missing", "<html>not here</html>", 404, "text/html");
    server.answer("/empty", "", 200);

    EXPECT_EQ(text(HttpClient::perform(get(server.url("/ok")))), "<Response><Result>1</Result></Response>");
    EXPECT_EQ(text(HttpClient::perform(get(server.url("/missing")))), "<html>not here</html>");
    EXPECT_EQ(text(HttpClient::perform(get(server.url("/empty")))), "");
}

TEST(HttpClient, FollowsRedirects)
{
    LoopbackServer server;
    server.answer("/new", "moved here");
    server.get("/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/new"); });

    EXPECT_EQ(text(HttpClient::perform(get(server.url("/old")))), "moved here");
    auto paths = server.requests();
    // Both hops pass through the recording wrapper, so one perform call leaves two entries: /old,
    // then /new.
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[1].path, "/new");
}

TEST(HttpClient, PostSendsTheBodyWithOnlyTheGivenHeaders)
{
    LoopbackServer server;
    server.answer("/up", "done");
    std::string body(5000, 'x');  // large enough that curl would otherwise ask "Expect: 100-continue"
    // The tail adds 9 bytes, so Content-Length must read 5009, and a change to the line ends would
    // show in the body comparison.
    body += "\r\n--B--\r\n";

    EXPECT_EQ(text(HttpClient::perform(post(server.url("/up"), body))), "done");
    auto got = server.last();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.body, body);
    EXPECT_EQ(got.header("Content-Type"), "application/x-test");
    EXPECT_EQ(got.header("Content-Length"), std::to_string(body.size()));
    // The request names none of these headers, so one that arrives was added on the client side.
    for (auto name : {"Expect", "If-Modified-Since", "If-None-Match", "Cache-Control", "Pragma", "Cookie", "Authorization", "Accept-Encoding"})
        EXPECT_FALSE(got.hasHeader(name)) << name;
}

TEST(HttpClient, EmptyPostBodyIsSentAsEmpty)
{
    LoopbackServer server;
    server.answer("/up", "done");
    EXPECT_EQ(text(HttpClient::perform(post(server.url("/up"), ""))), "done");
    // header() returns an empty string for a header that is absent, so "0" proves that the length
    // was really sent.
    EXPECT_EQ(server.last().header("Content-Length"), "0");
    EXPECT_EQ(server.last().body, "");
}

TEST(HttpClient, SequentialRequestsOnOneThreadReuseTheConnection)
{
    LoopbackServer server;
    server.answer("/a", "a");
    // Runs POST, GET, POST, so the connection has to survive a change of method in both
    // directions. The server drops idle connections after a second, so the calls must follow
    // closely.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(text(HttpClient::perform(i % 2 ? get(server.url("/a")) : post(server.url("/a"), "body"))), "a");
    auto got = server.requests();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].remotePort, got[1].remotePort);
    EXPECT_EQ(got[1].remotePort, got[2].remotePort);
}

// The handle keeps the options of a request for the next one of the same shape: each request
// still goes out as itself, whatever came before it on the thread.
TEST(HttpClient, EachRequestInARowIsSentAsItself)
{
    LoopbackServer server;
    server.answer("/a", "a");
    server.answer("/b", "b");
    // Shares method and address with its neighbours and differs in type and body, so a header kept
    // from the previous request would show.
    HttpRequest otherType = post(server.url("/a"), "three");
    otherType.headers = {{"Content-Type", "text/x-other"}};
    struct Sent {
        HttpRequest request;
        std::string answer;
    } sent[] = {
        {post(server.url("/a"), "one"), "a"},
        {post(server.url("/a"), "second body"), "a"},
        {otherType, "a"},
        {post(server.url("/b"), ""), "b"},
        {get(server.url("/b")), "b"},
        {post(server.url("/a"), std::string(5000, 'y')), "a"},
    };
    for (const auto& s : sent)
        ASSERT_EQ(text(HttpClient::perform(s.request)), s.answer);
    const auto got = server.requests();
    // Entries are matched by index below, so a lost or repeated request must stop the test here.
    ASSERT_EQ(got.size(), std::size(sent));
    for (std::size_t i = 0; i < got.size(); ++i) {
        const HttpRequest& r = sent[i].request;
        EXPECT_EQ(got[i].method, r.method == HttpMethod::Post ? "POST" : "GET") << i;
        EXPECT_EQ(got[i].path, r.url.substr(r.url.rfind('/'))) << i;
        EXPECT_EQ(got[i].body, std::string(r.body.begin(), r.body.end())) << i;
        EXPECT_EQ(got[i].header("Content-Type"), r.headers.empty() ? "" : r.headers[0].second) << i;
    }
}

TEST(HttpClient, TimeOutClosedPortAndForeignSchemesGiveNoBody)
{
    LoopbackServer server;
    server.get("/slow", [&server](const httplib::Request&, httplib::Response& res) {
        // Far longer than the 0.3 second timeout, yet the test does not wait it out: the server's
        // destructor wakes the pause.
        server.pause(5);
        res.set_content("late", "text/plain");
    });
    TimeoutGuard shortTimeout(0.3);

    HttpError error;
    EXPECT_FALSE(HttpClient::perform(get(server.url("/slow")), &error));
    EXPECT_NE(error.code, 0);

    // Cleared so that the next check cannot pass on the code left by the timeout.
    error = {};
    EXPECT_FALSE(HttpClient::perform(get("http://127.0.0.1:" + std::to_string(velnor::test::unusedLoopbackPort()) + "/x"), &error));
    EXPECT_NE(error.code, 0);

    EXPECT_FALSE(HttpClient::perform(get("file:///etc/passwd")));
    EXPECT_FALSE(HttpClient::perform(get("ftp://127.0.0.1/x")));
}

TEST(HttpClient, RedirectToAForeignSchemeIsNotFollowed)
{
    LoopbackServer server;
    // The first address is plain http, so a scheme check on that alone would not stop this; the
    // redirect's target has to be checked too.
    server.get("/trap", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    EXPECT_FALSE(HttpClient::perform(get(server.url("/trap"))));
}

TEST(HttpClient, UsableAddresses)
{
    struct Case {
        const char* url;
        bool usable;
    } cases[] = {
        {"http://host/x.php", true},
        {"https://host:8080/a/b?c=d%20e", true},
        {"HTTP://host/", true},
        {"ftp://host/x", false},
        {"file:///etc/passwd", false},
        {"http://", false},
        {"", false},
        {"not an address", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(HttpClient::isUsableAddress(c.url), c.usable) << c.url;
}
