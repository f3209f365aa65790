/*
 * Tests the backend's overview page: which listening hosts show it unasked, and how it splits and
 * shortens what it lists. The page test uploads oversized values through the running backend, then
 * fills the account table directly while the backend is stopped, and reads the pages over HTTP
 * after the restart. That order matters, since the uploads need a running server.
 */
#include "backend/server/OverviewPage.h"
#include "backend/store/Stores.h"
#include "tests/backend/BackendFixture.h"

namespace velnor::test {

TEST(OverviewPage, IsServedUnaskedOnlyOnLoopback)
{
    for (const char* host : {"127.0.0.1", "127.3.2.1", "localhost", "::1"})
        EXPECT_TRUE(backend::OverviewPage::shownOn(host)) << host;
    for (const char* host : {"0.0.0.0", "::", "192.0.2.7", "128.0.0.1", "example.com"})
        EXPECT_FALSE(backend::OverviewPage::shownOn(host)) << host;
}

class OverviewPageTest : public BackendFixture {
protected:
    // Accounts straight into the stopped backend's database: registering each would hash a
    // password for every one of them.
    void addAccounts(int count)
    {
        // The test's own Stores opens the same database, so the server gives it up first; the
        // inner block closes it again before the restart.
        backend->stop();
        {
            backend::Stores stores(backend::DatabaseChoice {backend->dataDir(), backend->databaseUrl()});
            for (int i = 0; i < count; ++i) {
                backend::Account account;
                // Starting at 1000 keeps the names equally long: 120 accounts give a1000 to a1119,
                // and no name is the beginning of another.
                account.username = "a" + std::to_string(1000 + i);
                account.email = account.username + "@example.com";
                account.passwordHash = "x";
                ASSERT_EQ(stores.accounts.create(account), backend::AccountStore::Outcome::Done);
            }
        }
        backend->restart();
    }
};

TEST_F(OverviewPageTest, ComesInPagesWithLongValuesCutAndTheAppsKindNames)
{
    // These 60,000 characters, and the 3,000,000 in the wish list below, would each show in the
    // page size if a cell were not cut.
    FormParts row {{"Event", "F"}, {"RecordID", "1"}, {"UserID", kEmail}, {"Date", "2011-06-10"}, {"Time", "08:00"},
        {"Volume", "120"}, {"FoodType", "1"}, {"Content", std::string(60'000, 'c')}, {"Action", "A"}};
    ASSERT_EQ(XmlAnswer(data("UploadBabyActivity.php", row).body).dataCode(), 1);
    FormParts list {{"UserID", kEmail}, {"Nickname", "豆豆"}, {"ItemsIndex", "1"}, {"ItemsName", "奶瓶"}, {"ItemsQty", "1"},
        {"ItemsSelection", "1"}, {"ItemsDescription", ""}, {"MsgText", std::string(3'000'000, 'm')}, {"PhoneNumbers", "13800000000"}};
    ASSERT_EQ(XmlAnswer(data("UploadWishList.php", list).body).dataCode(), 1);
    addAccounts(120); // with the fixture's account, 121: three pages

    // A page holds 50 accounts. The first has the fixture's own and a1000 to a1048, the second
    // a1049 to a1098, the third the remaining 21. A page number that cannot be read gives the
    // first page.
    struct Case {
        const char* query;
        const char* shown;
        const char* notShown;
    } cases[] = {
        {"", "a1048@example.com", "a1049@example.com"},
        {"?page=2", "a1098@example.com", "a1099@example.com"},
        {"?page=3", "a1119@example.com", "a1048@example.com"},
        {"?page=x", "mum@example.com", "a1049@example.com"},
    };
    for (const auto& c : cases) {
        auto reply = client.get(backend->baseUrl() + c.query);
        ASSERT_EQ(reply.status, 200) << c.query;
        EXPECT_NE(reply.body.find(c.shown), std::string::npos) << c.query;
        EXPECT_EQ(reply.body.find(c.notShown), std::string::npos) << c.query;
        EXPECT_LT(reply.body.size(), 100'000u) << c.query;
    }
    auto first = client.get(backend->baseUrl()).body;
    EXPECT_NE(first.find("page 1 of 3"), std::string::npos);
    // The pair of checks on 'c' pins the cut exactly: kCellChars characters and an ellipsis are
    // there, one character more is not.
    EXPECT_NE(first.find(std::string(backend::OverviewPage::kCellChars, 'c') + "…"), std::string::npos);
    EXPECT_NE(first.find(std::string(backend::OverviewPage::kCellChars, 'm') + "…"), std::string::npos);
    EXPECT_EQ(first.find(std::string(backend::OverviewPage::kCellChars + 1, 'c')), std::string::npos);
    for (const char* kind : {"睡眠", "进食", "尿片", "成长", "其他"})
        EXPECT_NE(first.find(kind), std::string::npos) << kind;
    EXPECT_EQ(first.find("喂养"), std::string::npos);
}

}
