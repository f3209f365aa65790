#include "backend/store/Stores.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace velnor::test {

// Accounts are looked up at every data request and kept between lookups; a change to an
// account is seen by the very next lookup.
TEST(BackendAccountStore, ALookupAfterAChangeSeesTheChange)
{
    TempDir dir;
    backend::Stores stores(dir.path());
    backend::Account account;
    account.email = "mama@example.com";
    account.username = "mama";
    account.passwordHash = "old";
    ASSERT_EQ(stores.accounts.create(account), backend::AccountStore::Outcome::Done);

    EXPECT_FALSE(stores.accounts.findByEmail("papa@example.com"));
    ASSERT_EQ(stores.accounts.findByEmail("mama@example.com")->username, "mama");

    account.username = "mama2";
    ASSERT_EQ(stores.accounts.updateProfile(account), backend::AccountStore::Outcome::Done);
    EXPECT_EQ(stores.accounts.findByEmail("mama@example.com")->username, "mama2");

    stores.accounts.setPasswordHash(account.id, "new");
    EXPECT_EQ(stores.accounts.findByEmail("mama@example.com")->passwordHash, "new");

    // An e-mail looked up before its account existed is found once it does.
    backend::Account papa;
    papa.email = "papa@example.com";
    papa.username = "papa";
    ASSERT_EQ(stores.accounts.create(papa), backend::AccountStore::Outcome::Done);
    EXPECT_EQ(stores.accounts.findByEmail("papa@example.com")->id, papa.id);
}

// A lookup that read the account before a change and finishes after it must not leave the
// old account behind for the next lookups.
TEST(BackendAccountStore, AnAccountReadBeforeAChangeIsNotKept)
{
    backend::AccountCache cache;
    backend::Account old;
    old.email = "mama@example.com";
    old.username = "before";
    const auto readAt = cache.generation();
    cache.forgetAll();
    cache.keep(old, readAt);
    EXPECT_FALSE(cache.find("mama@example.com"));

    cache.keep(old, cache.generation());
    EXPECT_EQ(cache.find("mama@example.com")->username, "before");
}

}
