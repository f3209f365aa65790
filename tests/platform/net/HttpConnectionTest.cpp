/*
 * Exercises requests that run on a worker thread and report through callbacks on the main run
 * loop. Most tests take their callbacks from a Recorder, start a connection, run the loop until an
 * end is counted and then settle, so that a second or late report would show up too. The handle
 * has to be kept meanwhile, because dropping it silences the connection. A body sink is the
 * exception among the callbacks: it is called on the worker and takes the place of onData.
 */
#include "platform/net/HttpConnection.h"

#include "platform/base/RunLoop.h"
#include "platform/base/Workers.h"
#include "tests/platform/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;
using velnor::test::LoopbackServer;

namespace {

// Everything a connection reported, in order, with the thread it arrived on.
struct Recorder {
    std::vector<std::string> events;
    // Starts at -2 because -1 is a real report, meaning that the length is unknown.
    std::int64_t expected = -2;
    // Added up from the single steps, so it can be checked against the running total the
    // connection reports itself.
    std::int64_t sentTotal = 0;
    std::int64_t lastSentSoFar = 0;
    std::int64_t announcedTotal = 0;
    std::string body;
    // Set by the first callback on a wrong thread and never cleared, so one stray call is enough
    // to fail the test.
    bool offMainThread = false;
    // Counts finishes and errors together, so a test can wait for either and notice a second end.
    int ends = 0;

    // The callbacks hold a pointer to this recorder, so it must stay in place and outlive the
    // connection. Tests therefore declare it first.
    HttpConnectionEvents events_()
    {
        auto onMain = [this] {
            if (!RunLoop::main().isMainThread())
                offMainThread = true;
        };
        HttpConnectionEvents e;
        e.onResponse = [this, onMain](std::int64_t length, const std::string&) {
            onMain();
            expected = length;
            events.push_back("response");
        };
        e.onSent = [this, onMain](std::int64_t step, std::int64_t soFar, std::int64_t total) {
            onMain();
            sentTotal += step;
            lastSentSoFar = soFar;
            announcedTotal = total;
        };
        // Chunks are gathered but not listed in events, since how many there are depends on how
        // the answer is split up.
        e.onData = [this, onMain](const HttpBody& chunk) {
            onMain();
            body.append(chunk.begin(), chunk.end());
        };
        e.onFinish = [this, onMain] {
            onMain();
            events.push_back("finish");
            ++ends;
        };
        e.onError = [this, onMain](const HttpError&) {
            onMain();
            events.push_back("error");
            ++ends;
        };
        return e;
    }
};

HttpRequest post(const std::string& url, std::size_t size)
{
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = url;
    r.headers = {{"Content-Type", "application/x-test"}};
    r.body.assign(size, 'p');
    return r;
}

// Workers are joined before the loop runs, because they may post callbacks up to their end; the
// other way round those would be left in the queue.
void settle()
{
    ASSERT_TRUE(Workers::joinAll(10));
    RunLoop::main().runUntilIdle();
}

}

TEST(HttpConnection, ReportsSendStepsChunksAndOneFinishOnTheMainThread)
{
    LoopbackServer server;
    std::string answer(200000, 'a');
    server.answer("/up", answer);
    Recorder r;
    // Both bodies are large so that sending and receiving can take several steps.
    auto connection = HttpConnection::start(post(server.url("/up"), 300000), r.events_());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return r.ends > 0; }, 10));
    settle();

    // The exact list proves the order as well as a single response and a single end.
    EXPECT_EQ(r.events, (std::vector<std::string>{"response", "finish"}));
    EXPECT_EQ(r.expected, 200000);
    EXPECT_EQ(r.body, answer);
    // The steps add up to 300000, the same as the last running total and the announced size, so
    // none was lost or counted twice.
    EXPECT_EQ(r.sentTotal, 300000);
    EXPECT_EQ(r.lastSentSoFar, 300000);
    EXPECT_EQ(r.announcedTotal, 300000);
    EXPECT_FALSE(r.offMainThread);
    EXPECT_FALSE(connection->isRunning());
    EXPECT_EQ(server.last().body.size(), 300000u);
}

TEST(HttpConnection, ExpectedLengthIsMinusOneWithoutContentLength)
{
    LoopbackServer server;
    server.post("/chunked", [](const httplib::Request&, httplib::Response& res) {
        // A chunked answer carries no Content-Length, so the connection can't know the size when
        // the response starts.
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            sink.write("abc", 3);
            sink.done();
            return true;
        });
    });
    Recorder r;
    auto connection = HttpConnection::start(post(server.url("/chunked"), 10), r.events_());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return r.ends > 0; }, 10));
    settle();
    EXPECT_EQ(r.expected, -1);
    EXPECT_EQ(r.body, "abc");
    EXPECT_EQ(r.events.back(), "finish");
}

TEST(HttpConnection, FailureGivesOneErrorAndNoFinish)
{
    Recorder r;
    auto connection = HttpConnection::start(post("http://127.0.0.1:" + std::to_string(velnor::test::unusedLoopbackPort()) + "/x", 10), r.events_());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return r.ends > 0; }, 10));
    settle();
    // The connection is refused before any answer, so there is no "response" entry either.
    EXPECT_EQ(r.events, std::vector<std::string>{"error"});
}

TEST(HttpConnection, AFetchHandsOverTheWholeAnswerOnceOrTheError)
{
    LoopbackServer server;
    const std::string answer(300000, 'f');
    server.answer("/whole", answer);
    std::vector<std::string> ends;
    std::string body;
    // Unlike start, fetch gathers the 300000 bytes itself and calls back once with all of them.
    auto fetched = HttpConnection::fetch(
        post(server.url("/whole"), 10),
        [&](HttpBody b) {
            ends.push_back("body");
            body.assign(b.begin(), b.end());
        },
        [&](const HttpError&) { ends.push_back("error"); });
    auto failed = HttpConnection::fetch(
        post("http://127.0.0.1:" + std::to_string(velnor::test::unusedLoopbackPort()) + "/x", 10),
        [&](HttpBody) { ends.push_back("body"); }, [&](const HttpError&) { ends.push_back("error"); });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return ends.size() == 2; }, 10));
    settle();
    // The two requests run side by side and either may end first; sorting makes the comparison
    // independent of that.
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(ends, (std::vector<std::string>{"body", "error"}));
    EXPECT_EQ(body, answer);
}

TEST(HttpConnection, NothingArrivesAfterCancelOrAfterTheHandleIsDropped)
{
    LoopbackServer server;
    server.post("/slow", [&server](const httplib::Request&, httplib::Response& res) {
        server.pause(0.3);
        res.set_content("late", "text/plain");
    });
    server.answer("/fast", "quick");

    Recorder cancelled;
    auto connection = HttpConnection::start(post(server.url("/slow"), 10), cancelled.events_());
    // Cancels 0.05 seconds into the server's pause of 0.3, while the request is still waiting for
    // its answer.
    RunLoop::main().runFor(0.05);
    connection->cancel();
    // Cancel takes effect for the caller at once, without waiting for the worker to end.
    EXPECT_FALSE(connection->isRunning());

    // The answer is already on its way back when the handle goes.
    Recorder dropped;
    auto other = HttpConnection::start(post(server.url("/fast"), 10), dropped.events_());
    // Joins the workers without running the loop, so whatever they posted is still undelivered
    // when the handle is dropped. Running the loop here would deliver the answer and defeat the
    // test.
    ASSERT_TRUE(Workers::joinAll(10));
    other.reset();

    settle();
    EXPECT_TRUE(cancelled.events.empty());
    EXPECT_TRUE(dropped.events.empty());
    EXPECT_TRUE(dropped.body.empty());
}

TEST(HttpConnection, AGetWithItsOwnTimeOutFailsWhenTheServerIsSlow)
{
    LoopbackServer server;
    server.get("/video.action", [&server](const httplib::Request&, httplib::Response& res) {
        server.pause(5);
        res.set_content("<videos/>", "text/xml");
    });
    HttpRequest request;
    request.url = server.url("/video.action");
    // A limit for this request alone; the client's general timeout is left as it is.
    request.timeout = 0.3;
    Recorder r;
    auto connection = HttpConnection::start(request, r.events_());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return r.ends > 0; }, 10));
    EXPECT_EQ(r.events, std::vector<std::string>{"error"});
    EXPECT_EQ(server.last().method, "GET");
    settle();
}

TEST(HttpConnection, ABodySinkTakesAnAnswerBeyondTheLimitOnTheWorkerAndCanStopIt)
{
    LoopbackServer server;
    const std::string answer(300000, 'r');
    server.answer("/records", answer);
    // Set below the 300000 bytes of the answer, so that a body kept in memory is refused while a
    // sink may still take it whole.
    HttpClient::setMaxBodyBytes(100000);
    struct Case {
        const char* name;
        bool sink;
        bool keeps;
        const char* end;
        int error;
    };
    // Error 0 stands for no error reported. The sink in the last case takes the chunk but returns
    // false, which ends the request with its own code.
    const std::vector<Case> cases {
        { "kept in memory: refused", false, true, "error", HttpError::TooLarge },
        { "to a sink: no limit", true, true, "finish", 0 },
        { "a sink that cannot keep it", true, false, "error", HttpError::NotKept },
    };
    for (const auto& c : cases) {
        Recorder r;
        auto events = r.events_();
        int error = 0;
        // Replaces the recorder's handler in order to keep the code, so it has to do the
        // recorder's bookkeeping itself; without the count the wait below would run out.
        events.onError = [&](const HttpError& e) {
            r.events.push_back("error");
            error = e.code;
            ++r.ends;
        };
        // Both are written on the worker and read here only after settle has joined it, so they
        // need no lock.
        std::string sunk;
        bool sinkOnMain = false;
        if (c.sink)
            events.bodySink = [&, keeps = c.keeps](std::string_view chunk) {
                sinkOnMain = sinkOnMain || RunLoop::main().isMainThread();
                sunk.append(chunk);
                return keeps;
            };
        auto connection = HttpConnection::start(post(server.url("/records"), 10), events);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return r.ends > 0; }, 10)) << c.name;
        settle();
        EXPECT_EQ(r.events.back(), c.end) << c.name;
        EXPECT_EQ(r.ends, 1) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        // Holds for the refused body too: not even its first part is handed over.
        EXPECT_TRUE(r.body.empty()) << c.name << ": nothing goes to onData";
        EXPECT_FALSE(sinkOnMain) << c.name;
        // The sink that refuses has seen only part of the answer at best guess of timing, so just
        // the keeping one is compared.
        if (c.sink && c.keeps) {
            EXPECT_EQ(sunk, answer);
        }
    }
    // The limit is shared by all requests, so the default is put back for the tests that follow.
    HttpClient::setMaxBodyBytes(HttpClient::MaxBodyBytes);
}
