#include "tests/backend/TestStores.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <thread>
#include <vector>

namespace velnor::test {

namespace {

backend::Account account(const std::string& email, const std::string& username)
{
    backend::Account a;
    a.email = email;
    a.username = username;
    a.passwordHash = "hash";
    a.created = 1300000000;
    return a;
}

}

// Accounts are looked up at every data request and kept between lookups, yet a change to an
// account is seen by the very next lookup of what changed.
TEST(BackendAccountStore, ALookupAfterAChangeSeesTheChange)
{
    TestStores test;
    auto stores = test.open();
    auto mama = account("mama@example.com", "mama");
    ASSERT_EQ(stores->accounts.create(mama), backend::AccountStore::Outcome::Done);

    EXPECT_FALSE(stores->accounts.known("papa@example.com"));
    ASSERT_EQ(stores->accounts.known("mama@example.com")->id, mama.id);
    ASSERT_EQ(stores->accounts.findByEmail("mama@example.com")->username, "mama");

    mama.username = "mama2";
    ASSERT_EQ(stores->accounts.updateProfile(mama), backend::AccountStore::Outcome::Done);
    EXPECT_EQ(stores->accounts.findByEmail("mama@example.com")->username, "mama2");
    stores->accounts.setPasswordHash(mama.email, "new");
    EXPECT_EQ(stores->accounts.findByEmail("mama@example.com")->passwordHash, "new");

    // The old user name is free again, the new one taken; an e-mail looked up before its
    // account existed is found once it does.
    auto papa = account("papa@example.com", "mama2");
    EXPECT_EQ(stores->accounts.create(papa), backend::AccountStore::Outcome::UsernameTaken);
    papa.username = "mama";
    ASSERT_EQ(stores->accounts.create(papa), backend::AccountStore::Outcome::Done);
    EXPECT_EQ(stores->accounts.known("papa@example.com")->id, papa.id);
    EXPECT_NE(papa.id, mama.id);
    EXPECT_EQ(stores->accounts.create(papa), backend::AccountStore::Outcome::EmailTaken);
}

// Two processes over one database: what one changes, the other reads at once, its own
// account memory notwithstanding.
TEST(BackendAccountStore, ChangesThroughOneProcessAreSeenByAnother)
{
    if (!TestDatabase::postgres())
        GTEST_SKIP() << "one SQLite file serves one process";
    TestStores test;
    auto first = test.open();
    auto second = test.open();
    auto mama = account("mama@example.com", "mama");
    ASSERT_EQ(first->accounts.create(mama), backend::AccountStore::Outcome::Done);
    ASSERT_EQ(second->accounts.known("mama@example.com")->id, mama.id);

    first->accounts.setPasswordHash(mama.email, "changed");
    mama.nickname = "妈妈";
    ASSERT_EQ(first->accounts.updateProfile(mama), backend::AccountStore::Outcome::Done);
    auto seen = second->accounts.findByEmail("mama@example.com");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->passwordHash, "changed");
    EXPECT_EQ(seen->nickname, "妈妈");

    auto other = account("other@example.com", "mama");
    EXPECT_EQ(second->accounts.create(other), backend::AccountStore::Outcome::UsernameTaken);
}

// Registrations of one e-mail (spelt in four cases here), or of one user name, racing through
// several processes make exactly one account.
TEST(BackendAccountStore, RacingRegistrationsMakeOneAccount)
{
    TestStores test;
    std::vector<std::unique_ptr<backend::Stores>> processes;
    processes.push_back(test.open());
    if (TestDatabase::postgres())
        processes.push_back(test.open());
    std::atomic<int> sameEmail {0};
    std::atomic<int> sameName {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            auto& stores = *processes[static_cast<size_t>(t) % processes.size()];
            std::string email = "same@example.com";
            email[static_cast<size_t>(t % 4)] = static_cast<char>(std::toupper(email[static_cast<size_t>(t % 4)]));
            auto byEmail = account(email, "name" + std::to_string(t));
            if (stores.accounts.create(byEmail) == backend::AccountStore::Outcome::Done)
                ++sameEmail;
            auto byName = account("user" + std::to_string(t) + "@example.com", "same");
            if (stores.accounts.create(byName) == backend::AccountStore::Outcome::Done)
                ++sameName;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(sameEmail, 1);
    EXPECT_EQ(sameName, 1);
    EXPECT_EQ(processes[0]->accounts.count(), 2);
}

}
