#include "app/model/Support/HttpUploadFileManager.h"

#include "platform/base/RunLoop.h"
#include "platform/base/Workers.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using velnor::test::LoopbackServer;

namespace {

struct Step {
    std::int64_t a, b, c;
    bool operator==(const Step&) const = default;
};

class RecordingDelegate : public HttpUploadFileManagerDelegate {
public:
    void HttpUploadFileManagerDidFinish(const platform::HttpBody& body) override
    {
        ++finishes;
        answer.assign(body.begin(), body.end());
        if (auto m = manager.lock()) {
            countersAtFinish = {m->ReceiveDataThisLength(), m->ReceiveDataFromNowLength(), m->ReceiveDataTotalLength()};
            upAtFinish = {m->UpDataThisLength(), m->UpDataFromNowLength(), m->UpDataTotalLength()};
            finishedFlagDuringFinish = m->bool_finish();
        }
    }
    void HttpUploadFileManagerError(const platform::HttpError& e) override
    {
        ++errors;
        error = e;
    }
    void HttpUploadFileManagerReceiveData(std::int64_t a, std::int64_t b, std::int64_t c) override { received.push_back({a, b, c}); }
    void HttpUploadFileManagerUpData(std::int64_t a, std::int64_t b, std::int64_t c) override { sent.push_back({a, b, c}); }

    std::weak_ptr<HttpUploadFileManager> manager;
    int finishes = 0;
    int errors = 0;
    platform::HttpError error;
    std::string answer;
    std::vector<Step> received;
    std::vector<Step> sent;
    Step countersAtFinish{};
    Step upAtFinish{};
    bool finishedFlagDuringFinish = true;
};

class HttpUploadFileManagerAsync : public ::testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_TRUE(platform::Workers::joinAll(10));
        platform::RunLoop::main().runUntilIdle();
    }

    // Starts a request, drops the creator's reference at once and gives back a weak handle.
    std::weak_ptr<HttpUploadFileManager> startDetached(const std::string& url, const HttpParameterMap& params, const std::shared_ptr<RecordingDelegate>& delegate)
    {
        auto manager = HttpUploadFileManager::initWithURL(url, params);
        EXPECT_FALSE(manager->bool_finish());
        EXPECT_EQ(manager->UpDataTotalLength(), 0);
        EXPECT_EQ(manager->ReceiveDataTotalLength(), 0);
        manager->setDelegate(delegate);
        delegate->manager = manager;
        return manager;
    }

    bool runUntilEnded(const std::weak_ptr<HttpUploadFileManager>& manager)
    {
        return platform::RunLoop::main().runUntil([&] { return manager.expired(); }, 10);
    }

    velnor::test::TempHome home;
    LoopbackServer server;
};

}

TEST_F(HttpUploadFileManagerAsync, FinishesOnceWithCountersAndReleasesItself)
{
    std::string answer = "<Response><Result>1</Result>" + std::string(50000, ' ') + "</Response>";
    server.answer("/DownloadBabyActivities.php", answer);
    auto delegate = std::make_shared<RecordingDelegate>();
    HttpParameterMap params = {{"UserID", "mum@example.cn"}, {"Date", "0000-00-00"}};
    auto bodySize = static_cast<std::int64_t>(HttpUploadFileManager::generateFormData(params).size());

    auto manager = startDetached(server.url("/DownloadBabyActivities.php"), params, delegate);
    // The creator held no reference: the running request kept itself alive until it ended.
    ASSERT_TRUE(runUntilEnded(manager));

    EXPECT_EQ(delegate->finishes, 1);
    EXPECT_EQ(delegate->errors, 0);
    EXPECT_EQ(delegate->answer, answer);
    EXPECT_FALSE(delegate->finishedFlagDuringFinish);

    auto size = static_cast<std::int64_t>(answer.size());
    ASSERT_FALSE(delegate->received.empty());
    std::int64_t sum = 0;
    for (auto& step : delegate->received) {
        sum += step.a;
        EXPECT_EQ(step.b, sum);
        EXPECT_EQ(step.c, size);
    }
    EXPECT_EQ(sum, size);
    EXPECT_EQ(delegate->countersAtFinish, (Step{delegate->received.back().a, size, size}));

    ASSERT_FALSE(delegate->sent.empty());
    sum = 0;
    for (auto& step : delegate->sent) {
        sum += step.a;
        EXPECT_EQ(step.b, sum);
        EXPECT_EQ(step.c, bodySize);
    }
    EXPECT_EQ(sum, bodySize);
    EXPECT_EQ(delegate->upAtFinish, (Step{delegate->sent.back().a, bodySize, bodySize}));
    EXPECT_EQ(server.last().parts.find("UserID")->second.content, "mum@example.cn");
}

TEST_F(HttpUploadFileManagerAsync, FailuresReportOneErrorAndNoFinish)
{
    for (std::string url : {"http://127.0.0.1:" + std::to_string(velnor::test::unusedLoopbackPort()) + "/x.php", std::string("ftp://host/x.php"), std::string("  ")}) {
        auto delegate = std::make_shared<RecordingDelegate>();
        auto manager = startDetached(url, {{"a", "1"}}, delegate);
        ASSERT_TRUE(runUntilEnded(manager)) << url;
        EXPECT_EQ(delegate->errors, 1) << url;
        EXPECT_EQ(delegate->finishes, 0) << url;
    }
}

TEST_F(HttpUploadFileManagerAsync, NothingArrivesAfterStop)
{
    server.post("/slow.php", [this](const httplib::Request&, httplib::Response& res) {
        server.pause(0.3);
        res.set_content("late", "text/plain");
    });
    auto delegate = std::make_shared<RecordingDelegate>();
    auto manager = HttpUploadFileManager::initWithURL(server.url("/slow.php"), {{"a", "1"}});
    manager->setDelegate(delegate);
    platform::RunLoop::main().runFor(0.05);
    manager->stop();
    EXPECT_TRUE(manager->bool_finish());
    EXPECT_FALSE(manager->connect());
    EXPECT_TRUE(manager->data().empty());

    std::weak_ptr<HttpUploadFileManager> weak = manager;
    manager.reset();
    EXPECT_TRUE(weak.expired()) << "a stopped request no longer holds itself";
    ASSERT_TRUE(platform::Workers::joinAll(10));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->finishes + delegate->errors, 0);
    EXPECT_TRUE(delegate->received.empty());
}

TEST_F(HttpUploadFileManagerAsync, AGoneDelegateIsNotCalledAndTheRequestStillEnds)
{
    server.answer("/x.php", "<Response><Result>1</Result></Response>");
    auto delegate = std::make_shared<RecordingDelegate>();
    auto manager = startDetached(server.url("/x.php"), {{"a", "1"}}, delegate);
    std::weak_ptr<RecordingDelegate> gone = delegate;
    delegate.reset();
    ASSERT_TRUE(gone.expired());
    EXPECT_TRUE(runUntilEnded(manager));
}

// A delegate that stops the request from inside a callback must not be called again.
TEST_F(HttpUploadFileManagerAsync, StopFromInsideACallbackEndsTheReports)
{
    server.answer("/big.php", std::string(300000, 'x'));
    struct StopOnFirstChunk : RecordingDelegate {
        void HttpUploadFileManagerReceiveData(std::int64_t a, std::int64_t b, std::int64_t c) override
        {
            RecordingDelegate::HttpUploadFileManagerReceiveData(a, b, c);
            if (auto m = manager.lock())
                m->stop();
        }
    };
    auto delegate = std::make_shared<StopOnFirstChunk>();
    auto manager = startDetached(server.url("/big.php"), {{"a", "1"}}, delegate);
    ASSERT_TRUE(runUntilEnded(manager));
    ASSERT_TRUE(platform::Workers::joinAll(10));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->received.size(), 1u);
    EXPECT_EQ(delegate->finishes + delegate->errors, 0);
}
