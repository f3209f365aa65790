/*
 * Follows the stored profile from an empty table through insert and partial update to a database
 * that cannot be read. The tests call ProfileStore and then look at the User table with rows(), or
 * fill it with sql(), so they check what is stored and not only what the store reports.
 */
#include "app/model/core/ProfileStore.h"

#include "tests/app/model/core/SandboxDatabase.h"

using velnor::test::SandboxDatabase;

namespace {

using Rows = std::vector<std::vector<std::string>>;

class ProfileStoreTest : public SandboxDatabase {
};

}

TEST_F(ProfileStoreTest, TheRowIsAddedOnceReadBackAndChangedOnlyInTheNamedFields)
{
    createDatabase();
    EXPECT_EQ(ProfileStore::userCount(), 0);
    EXPECT_FALSE(ProfileStore::read());

    StoredProfile p;
    p.uId = "7";
    p.uName = "mama";
    p.uPass = "never-stored";
    p.uEmail = "mama@example.com";
    p.pNickname = "O'Brien'); DROP TABLE User; --"; // values are bound, never spliced
    p.bBirthday = "2011-06-01";
    ASSERT_TRUE(ProfileStore::insert(p));
    EXPECT_EQ(ProfileStore::userCount(), 1);
    auto stored = ProfileStore::read();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->uName, "mama");
    EXPECT_EQ(stored->pNickname, p.pNickname);
    EXPECT_EQ(stored->bBirthday, "2011-06-01");
    EXPECT_EQ(stored->uPass, "") << "the password column stays empty";

    StoredProfile change;
    change.uName = "mum";
    change.babyid = "42";
    change.uEmail = "ignored@example.com";
    // The member pointers pick the columns to write. uEmail is set in change but not named, so the
    // stored address stays.
    ASSERT_TRUE(ProfileStore::update(change, { &StoredProfile::uName, &StoredProfile::babyid }));
    EXPECT_EQ(rows("SELECT uName, uEmail, babyid, bBirthday, pNickname FROM User"),
        (Rows { { "mum", "mama@example.com", "42", "2011-06-01", p.pNickname } }));
}

TEST_F(ProfileStoreTest, NamingThePasswordEmptiesItsColumnAndNeverWritesAValue)
{
    createDatabase();
    // Planted with plain SQL, because insert() leaves the password column empty.
    sql("INSERT INTO User (id, uName, uPass) VALUES (1, 'mama', 'old-secret')");
    SqliteDatabase db = Database::open();
    EXPECT_EQ(ProfileStore::passwordColumn(db), "old-secret");
    db.close();

    StoredProfile change;
    change.uPass = "new-secret";
    change.uName = "mum";
    ASSERT_TRUE(ProfileStore::update(change, { &StoredProfile::uPass, &StoredProfile::uName }));
    EXPECT_EQ(rows("SELECT uName, uPass FROM User"), (Rows { { "mum", "" } }));
}

TEST_F(ProfileStoreTest, ADatabaseThatCannotBeReadGivesNoCountAndNoRow)
{
    std::filesystem::create_directories(databasePath().parent_path());
    { std::ofstream(databasePath()) << "not a database at all, but some bytes so it is not replaced"; }
    // This tests for an absent value. A count of 0 is a present optional, counts as true here and
    // would fail the check.
    EXPECT_FALSE(ProfileStore::userCount());
    EXPECT_FALSE(ProfileStore::read());
    EXPECT_FALSE(ProfileStore::insert(StoredProfile {}));
}
