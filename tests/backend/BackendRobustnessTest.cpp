/*
 * Drives a running backend over HTTP through load and failure: many clients at once, a restart, a
 * kill in mid-upload, broken request bodies and faults switched on by start-up flags. Rows go in
 * as form posts built by feedingRow and come back through a download, so the answer code and the
 * stored data can be compared. Threads use a client of their own and are joined before their
 * results are read. The order of calls around kill, stop and restart matters, since each ends the
 * process the clients talk to.
 */
#include "tests/backend/BackendFixture.h"

#include "backend/server/Base64.h"

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace velnor::test {

namespace {

// The address is written out here while the reads use kEmail, so both must name the same account
// or the rows would not be found again.
FormParts feedingRow(int recordId, const std::string& content)
{
    return {{"Event", "F"}, {"RecordID", std::to_string(recordId)}, {"UserID", "mum@example.com"},
        {"Date", "2011-06-10"}, {"Time", "08:00"}, {"Volume", "120"}, {"FoodType", "1"}, {"Content", content},
        {"Action", "A"}};
}

}

class BackendRobustnessTest : public BackendFixture {
protected:
    std::vector<std::string> feedingIds()
    {
        return XmlAnswer(data("DownloadBabyActivities.php", {{"UserID", kEmail}, {"Date", "0000-00-00"}}).body)
            .values("/Response/Feeding/RecordID");
    }
};

TEST_F(BackendRobustnessTest, FiftyConcurrentUploadsOfDifferentRowsAllArrive)
{
    constexpr int kUploads = 50;
    // Sized up front and written one element per thread, so no lock is needed; -1 marks a thread
    // that stored no code.
    std::vector<int> codes(kUploads, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kUploads; ++i) {
        // i is copied because the loop goes on changing it; the rest is taken by reference and
        // outlives the threads, which are joined below.
        threads.emplace_back([&, i] {
            TestClient own;
            codes[i] = XmlAnswer(own.postForm(backend->dataBase() + "UploadBabyActivity.php", feedingRow(i + 1, "row")).body)
                           .dataCode();
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int i = 0; i < kUploads; ++i)
        EXPECT_EQ(codes[i], 1) << "upload " << i;
    // Fifty success codes do not prove fifty rows: one lost or overwritten afterwards shows up in
    // this count.
    EXPECT_EQ(feedingIds().size(), static_cast<size_t>(kUploads));
}

TEST_F(BackendRobustnessTest, RestartKeepsAllData)
{
    ASSERT_EQ(XmlAnswer(data("UploadBabyActivity.php", feedingRow(1, "kept")).body).dataCode(), 1);
    FormParts list {{"UserID", kEmail}, {"Nickname", "豆豆"}, {"ItemsIndex", "1"}, {"ItemsName", "奶瓶"}, {"ItemsQty", "1"},
        {"ItemsSelection", "1"}, {"ItemsDescription", ""}, {"MsgText", ""}, {"PhoneNumbers", ""}};
    ASSERT_EQ(XmlAnswer(data("UploadWishList.php", list).body).dataCode(), 1);

    backend->restart();
    TestClient fresh;
    auto login = fresh.get(backend->accountBase() + "userinfo.action?email=" + TestClient::encode(kEmail)
        + "&password=" + TestClient::encode(kPassword));
    EXPECT_EQ(XmlAnswer(login.body).value("/result/@code"), "1");
    EXPECT_EQ(XmlAnswer(fresh.postForm(backend->dataBase() + "DownloadBabyActivities.php",
                            {{"UserID", kEmail}, {"Date", "0000-00-00"}})
                            .body)
                  .value("/Response/Feeding/Content"),
        "kept");
    EXPECT_EQ(XmlAnswer(fresh.postForm(backend->dataBase() + "DownloadWishList.php", {{"UserID", kEmail}}).body)
                  .value("/Response/WishList/ItemsName"),
        "奶瓶");
}

// A crash (SIGKILL) while uploads keep coming loses none that was answered: what a commit
// logged is written before its uploads are answered, however the log's writes are gathered.
TEST_F(BackendRobustnessTest, AKilledBackendKeepsEveryUploadItAnswered)
{
    constexpr int kClients = 8;
    std::atomic<int> answered {0};
    std::vector<std::vector<int>> acknowledged(kClients);
    std::vector<std::thread> clients;
    const std::string url = backend->dataBase() + "UploadBabyActivity.php";
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            TestClient own;
            // Ids start 100000 apart (client 0 at 1, client 3 at 300001), so the clients' rows
            // stay distinct. The loop has no end condition: a failed upload ends it.
            for (int id = c * 100000 + 1;; ++id) {
                auto reply = own.postForm(url, feedingRow(id, "row " + std::to_string(id)));
                // An upload cut off here may have been stored without its answer arriving, so its
                // id is not recorded.
                if (!reply.ok || XmlAnswer(reply.body).dataCode() != 1)
                    return;
                // Recorded before the counter rises, so once answered reads 400 the lists hold at
                // least 400 ids.
                acknowledged[static_cast<size_t>(c)].push_back(id);
                ++answered;
            }
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (answered < 400 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    backend->kill();
    // Joined before the restart: with a backend answering again, clients could go on uploading and
    // never stop.
    for (auto& thread : clients)
        thread.join();

    backend->restart();
    auto ids = feedingIds();
    const std::set<std::string> stored(ids.begin(), ids.end());
    int kept = 0;
    for (const auto& mine : acknowledged)
        for (int id : mine) {
            // Checked in one direction: a stored id missing from the lists is fine, as its answer
            // may have been cut off by the kill.
            EXPECT_TRUE(stored.count(std::to_string(id))) << "record " << id << " was answered, then lost";
            ++kept;
        }
    // Without this floor the loop above would pass on empty lists.
    EXPECT_GE(kept, 400);
}

TEST_F(BackendRobustnessTest, BrokenBodiesGetAWellFormedFailure)
{
    std::string type = std::string("multipart/form-data; boundary=") + TestClient::kBoundary;
    std::string whole = TestClient::multipart(feedingRow(1, "x"));
    // The size case is one byte over 16 MiB, 16777217 bytes; the truncated one keeps the first
    // half of a good body.
    struct Case {
        const char* what;
        std::string contentType;
        std::string body;
    } cases[] = {
        {"truncated multipart", type, whole.substr(0, whole.size() / 2)},
        {"wrong boundary", "multipart/form-data; boundary=other", whole},
        {"no boundary", "multipart/form-data", whole},
        {"not a form", "text/plain", "UserID=mum@example.com"},
        {"over the size cap", type, std::string(16 * 1024 * 1024 + 1, 'a')},
    };
    for (const auto& c : cases) {
        auto reply = client.post(backend->dataBase() + "UploadBabyActivity.php", c.contentType, c.body);
        XmlAnswer answer(reply.body);
        EXPECT_TRUE(answer.wellFormed()) << c.what << ": " << reply.status << " " << reply.body;
        EXPECT_EQ(answer.dataCode(), 0) << c.what;
    }
    // Has to come before the quoted-boundary upload below, which does store a row.
    EXPECT_TRUE(feedingIds().empty());
    // A quoted boundary is still a boundary.
    EXPECT_EQ(XmlAnswer(client.post(backend->dataBase() + "UploadBabyActivity.php",
                            std::string("multipart/form-data; boundary=\"") + TestClient::kBoundary + "\"", whole)
                            .body)
                  .dataCode(),
        1);
}

TEST_F(BackendRobustnessTest, LogHoldsNoPasswordHashOrSecret)
{
    std::string photo = backend::Base64::encode(jpeg());
    // SendMMS takes the account password in Nickname, so a right and a wrong one travel in request
    // bodies here, and the userinfo request puts one in its URL.
    data("SendMMS.php", {{"UserID", kEmail}, {"Nickname", kPassword}, {"Text", ""}, {"Photo", photo}, {"Content", "hi"},
                            {"PhoneNumbers", "13800000000"}});
    data("SendMMS.php", {{"UserID", kEmail}, {"Nickname", "wrong-guess"}, {"Text", ""}, {"Photo", photo},
                            {"Content", "hi"}, {"PhoneNumbers", "13800000000"}});
    client.get(backend->accountBase() + "userinfo.action?email=" + TestClient::encode(kEmail) + "&password=" + TestClient::encode(kPassword));
    backend->stop();
    std::string log = backend->logText();
    // Shows that the requests were logged at all; an empty log would pass the searches below.
    EXPECT_NE(log.find("SendMMS"), std::string::npos);
    // A logged URL would hold the password percent-encoded, so that form is searched for too;
    // $argon2id$ is how an encoded Argon2id hash begins.
    for (const std::string& secret : {std::string(kPassword), TestClient::encode(kPassword), std::string("wrong-guess"),
             std::string("$argon2id$"), backend->weiboConsumerSecret()})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

class FaultModeTest : public BackendFixture {
protected:
    // Rows stored before the restart remain, which the last step of the first test relies on.
    void start(std::vector<std::string> flags) { backend->restart(std::move(flags)); }
};

TEST_F(FaultModeTest, EachFaultShowsAsTheAppWouldSeeIt)
{
    // Refused: outcome 0 and nothing stored.
    start({"--fault-refuse", "1"});
    auto refused = data("UploadBabyActivity.php", feedingRow(1, "x"));
    EXPECT_EQ(XmlAnswer(refused.body).dataCode(), 0);
    EXPECT_TRUE(XmlAnswer(refused.body).wellFormed());

    // An HTML page instead of XML.
    start({"--fault-html", "1"});
    auto page = data("UploadBabyActivity.php", feedingRow(1, "x"));
    EXPECT_TRUE(page.ok);
    EXPECT_NE(page.body.find("<html>"), std::string::npos);
    EXPECT_EQ(XmlAnswer(page.body).dataCode(), 0);

    // No answer at all.
    start({"--fault-drop", "1"});
    TestClient dropped;
    EXPECT_FALSE(dropped.postForm(backend->dataBase() + "UploadBabyActivity.php", feedingRow(1, "x")).ok);

    // Carried out, but the answer is lost on the way.
    start({"--fault-drop-after", "1"});
    TestClient lost;
    // Id 2 instead of 1, so the final download can tell this stored row from the refused and
    // dropped ones.
    EXPECT_FALSE(lost.postForm(backend->dataBase() + "UploadBabyActivity.php", feedingRow(2, "x")).ok);

    // A delay, then the real answer; only the row whose answer was lost was stored.
    start({"--fault-delay-ms", "300"});
    TestClient slow;
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(XmlAnswer(slow.postForm(backend->dataBase() + "DownloadBabyActivities.php",
                            {{"UserID", kEmail}, {"Date", "0000-00-00"}})
                            .body)
                  .values("/Response/Feeding/RecordID"),
        std::vector<std::string> {"2"});
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(300));
}

TEST_F(FaultModeTest, AShareOfRequestsFails)
{
    start({"--fault-refuse", "0.5", "--fault-seed", "7"});
    int accepted = 0;
    for (int i = 0; i < 40; ++i)
        accepted += XmlAnswer(data("UploadBabyActivity.php", feedingRow(i + 1, "x")).body).dataCode();
    // Codes are 1 or 0, so their sum counts the accepted uploads. Forty at one half give about 20,
    // with a standard deviation of about 3.2; the passing range of 6 to 34 reaches more than four
    // deviations either way.
    EXPECT_GT(accepted, 5);
    EXPECT_LT(accepted, 35);
}

}
