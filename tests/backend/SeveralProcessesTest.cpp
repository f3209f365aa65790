#include "tests/backend/BackendFixture.h"

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>

namespace velnor::test {

namespace {

constexpr const char* kAccount = "mum@example.com"; // the fixture's

FormParts feeding(std::int64_t recordId, const std::string& content, const char* action = "A")
{
    return {{"Event", "F"}, {"RecordID", std::to_string(recordId)}, {"UserID", kAccount},
        {"Date", "2011-06-10"}, {"Time", "08:00"}, {"Volume", "120"}, {"FoodType", "1"}, {"Content", content},
        {"Action", action}};
}

// The records a download through this process gives: RecordID → each Content it was listed with.
std::map<std::string, std::vector<std::string>> downloaded(const BackendProcess& process)
{
    TestClient client;
    XmlAnswer answer(client.postForm(process.dataBase() + "DownloadBabyActivities.php",
        {{"UserID", kAccount}, {"Date", "0000-00-00"}}).body);
    EXPECT_EQ(answer.dataCode(), 1);
    auto ids = answer.values("/Response/Feeding/RecordID");
    auto contents = answer.values("/Response/Feeding/Content");
    EXPECT_EQ(ids.size(), contents.size());
    std::map<std::string, std::vector<std::string>> out;
    for (size_t i = 0; i < ids.size() && i < contents.size(); ++i)
        out[ids[i]].push_back(contents[i]);
    return out;
}

}

// Several backend processes over one PostgreSQL database serve one account alike: what goes
// in through one comes out through the other. (One SQLite file serves one process.)
class SeveralProcessesTest : public BackendFixture {
protected:
    void SetUp() override
    {
        if (!TestDatabase::postgres())
            GTEST_SKIP() << "several processes share a PostgreSQL database only";
        BackendFixture::SetUp();
        other = std::make_unique<BackendProcess>(BackendProcess::Beside {*backend});
    }

    TestClient::Reply dataThrough(const BackendProcess& process, const std::string& endpoint, const FormParts& parts)
    {
        return client.postForm(process.dataBase() + endpoint, parts);
    }

    std::unique_ptr<BackendProcess> other;
};

TEST_F(SeveralProcessesTest, AnAccountIsServedAlikeThroughEither)
{
    // Registered through the first: known to the second, its e-mail and user name taken there.
    EXPECT_EQ(other->registerAccount(kEmail, "x", "someone"), 2);
    EXPECT_EQ(other->registerAccount("dad@example.com", "x", "mum"), 3);

    ASSERT_EQ(XmlAnswer(dataThrough(*backend, "UploadBabyActivity.php", feeding(7, "first")).body).dataCode(), 1);
    EXPECT_EQ(downloaded(*other)["7"], std::vector<std::string> {"first"});
    // An edit through the second replaces the record the first stored; a deletion hides it.
    ASSERT_EQ(XmlAnswer(dataThrough(*other, "UploadBabyActivity.php", feeding(7, "edited", "E")).body).dataCode(), 1);
    EXPECT_EQ(downloaded(*backend)["7"], std::vector<std::string> {"edited"});
    ASSERT_EQ(XmlAnswer(dataThrough(*backend, "UploadBabyActivity.php", feeding(7, "gone", "D")).body).dataCode(), 1);
    EXPECT_EQ(downloaded(*other).count("7"), 0u);

    FormParts list {{"UserID", kEmail}, {"Nickname", "豆豆"}, {"ItemsIndex", "1"}, {"ItemsName", "奶瓶"}, {"ItemsQty", "1"},
        {"ItemsSelection", "1"}, {"ItemsDescription", "d"}, {"MsgText", "m"}, {"PhoneNumbers", "13800000000"}};
    ASSERT_EQ(XmlAnswer(dataThrough(*other, "UploadWishList.php", list).body).dataCode(), 1);
    EXPECT_EQ(XmlAnswer(dataThrough(*backend, "DownloadWishList.php", {{"UserID", kEmail}}).body).value("/Response/WishList/Nickname"), "豆豆");

    // The Weibo consumer is the one of the shared folder.
    EXPECT_EQ(other->weiboConsumerKey(), backend->weiboConsumerKey());
}

// 32 clients upload records for one account through two processes; one process is killed
// (SIGKILL) while they do. Its clients go on through the other process, sending again what got
// no answer, as a client behind a proxy would. Every upload that was acknowledged is stored
// once, with what was sent, and both processes (the killed one started again) list the same.
TEST_F(SeveralProcessesTest, AKilledProcessLosesAndDuplicatesNoAcknowledgedUpload)
{
    constexpr int kClients = 32;
    constexpr int kUploadsEach = 40;
    std::atomic<int> acknowledged {0};
    std::atomic<bool> killed {false};
    std::vector<std::map<std::int64_t, std::string>> acked(kClients);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            TestClient mine;
            const bool throughOther = c % 2 == 1;
            for (int k = 1; k <= kUploadsEach; ++k) {
                const std::int64_t recordId = std::int64_t {c} * 1000 + k;
                const std::string content = "c" + std::to_string(recordId);
                for (int attempt = 0; attempt < 20; ++attempt) {
                    const bool useOther = throughOther && !killed;
                    const auto& process = useOther ? *other : *backend;
                    auto reply = mine.postForm(process.dataBase() + "UploadBabyActivity.php", feeding(recordId, content));
                    if (reply.ok && XmlAnswer(reply.body).dataCode() == 1) {
                        acked[static_cast<size_t>(c)][recordId] = content;
                        ++acknowledged;
                        break;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
        });
    }
    // Killed once a good part of the uploads is in, while the rest keep coming.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (acknowledged < kClients * kUploadsEach / 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int beforeKill = acknowledged;
    other->kill();
    killed = true;
    for (auto& client : clients)
        client.join();
    EXPECT_LT(beforeKill, kClients * kUploadsEach) << "the kill came after every upload";

    std::map<std::string, std::string> expected;
    for (const auto& mine : acked)
        for (const auto& [id, content] : mine)
            expected[std::to_string(id)] = content;
    EXPECT_EQ(expected.size(), static_cast<size_t>(kClients * kUploadsEach)) << "every upload got through in the end";

    auto check = [&](const BackendProcess& process, const char* which) {
        auto listed = downloaded(process);
        for (const auto& [id, content] : expected) {
            auto it = listed.find(id);
            ASSERT_NE(it, listed.end()) << which << ": record " << id << " lost";
            EXPECT_EQ(it->second, std::vector<std::string> {content}) << which << ": record " << id;
        }
        EXPECT_EQ(listed.size(), expected.size()) << which;
    };
    check(*backend, "the process left running");
    other = std::make_unique<BackendProcess>(BackendProcess::Beside {*backend});
    check(*other, "the killed process started again");
}

}
