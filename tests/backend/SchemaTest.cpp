/*
 * Tests what happens when the backend opens a database written by another version of itself. One
 * test builds a file in the first layout with plain SQL, lets Stores migrate it by opening it,
 * checks the rows through the stores, and then looks at the raw file. The other raises the version
 * number in a current file and expects the opening to fail. In both, each connection lives in its
 * own scope, so that one is closed before the next opens the file.
 */
#include "backend/store/StoreStatement.h"
#include "backend/store/Stores.h"
#include "backend/store/Schema.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace velnor::test {

namespace {

// The tables as the first version of the backend made them.
constexpr const char* kFirstLayout = R"SQL(
CREATE TABLE IF NOT EXISTS account (
    id INTEGER PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,
    username TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    mobile TEXT NOT NULL DEFAULT '',
    nickname TEXT NOT NULL DEFAULT '',
    sex TEXT NOT NULL DEFAULT '',
    age TEXT NOT NULL DEFAULT '',
    parent TEXT NOT NULL DEFAULT '',
    parent_nickname TEXT NOT NULL DEFAULT '',
    parent_sex TEXT NOT NULL DEFAULT '',
    parent_mobile TEXT NOT NULL DEFAULT '',
    isiphoneuser TEXT NOT NULL DEFAULT '',
    type TEXT NOT NULL DEFAULT 'normal',
    push_token TEXT NOT NULL DEFAULT '',
    created INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS account_email_nocase ON account (email COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS baby (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES account(id),
    nickname TEXT NOT NULL DEFAULT '',
    sex TEXT NOT NULL DEFAULT '',
    birthday TEXT NOT NULL DEFAULT '',
    allergic TEXT NOT NULL DEFAULT '',
    picture TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS activity (
    account_id INTEGER NOT NULL REFERENCES account(id),
    kind TEXT NOT NULL,
    record_id INTEGER NOT NULL,
    date TEXT NOT NULL DEFAULT '',
    time TEXT NOT NULL DEFAULT '',
    start_time TEXT NOT NULL DEFAULT '',
    end_time TEXT NOT NULL DEFAULT '',
    volume TEXT NOT NULL DEFAULT '',
    food_type TEXT NOT NULL DEFAULT '',
    color TEXT NOT NULL DEFAULT '',
    height TEXT NOT NULL DEFAULT '',
    weight TEXT NOT NULL DEFAULT '',
    title TEXT NOT NULL DEFAULT '',
    content TEXT NOT NULL DEFAULT '',
    action TEXT NOT NULL,
    received INTEGER NOT NULL,
    PRIMARY KEY (account_id, kind, record_id)
);
DROP INDEX IF EXISTS activity_received;
CREATE TABLE IF NOT EXISTS checkup_profile (
    account_id INTEGER PRIMARY KEY REFERENCES account(id),
    Hospital TEXT, Doctor TEXT, InitialCheckup TEXT,
    RCheckup_1st TEXT, RCheckup_2nd TEXT, RCheckup_3rd TEXT, RCheckup_4th TEXT,
    RCheckup_5th TEXT, RCheckup_6th TEXT, RCheckup_7th TEXT,
    HUDID TEXT, HSex TEXT, HToken TEXT, HName TEXT, HNumber TEXT,
    PSex TEXT, PName TEXT, PNumber TEXT, ExpectBDay TEXT,
    updated INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS reminder (
    account_id INTEGER NOT NULL REFERENCES account(id),
    slot INTEGER NOT NULL,
    checkup_date TEXT NOT NULL,
    datestr TEXT NOT NULL,
    message TEXT NOT NULL,
    PRIMARY KEY (account_id, slot)
);
CREATE TABLE IF NOT EXISTS wish_list (
    account_id INTEGER PRIMARY KEY REFERENCES account(id),
    Nickname TEXT, ItemsIndex TEXT, ItemsName TEXT, ItemsQty TEXT, ItemsSelection TEXT,
    ItemsDescription TEXT, MsgText TEXT, PhoneNumbers TEXT,
    updated INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS mms_outbox (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES account(id),
    content TEXT NOT NULL,
    text TEXT NOT NULL,
    phone_numbers TEXT NOT NULL,
    picture BLOB NOT NULL,
    sent INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS weibo_user (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    created INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS weibo_token (
    token TEXT PRIMARY KEY,
    secret TEXT NOT NULL,
    kind TEXT NOT NULL,
    callback TEXT NOT NULL DEFAULT '',
    verifier TEXT NOT NULL DEFAULT '',
    user_id INTEGER,
    created INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS weibo_post (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES weibo_user(id),
    text TEXT NOT NULL,
    source TEXT NOT NULL,
    picture BLOB,
    created INTEGER NOT NULL
);
)SQL";


// An account with a record, a baby, a wish list, reminders, an MMS and a Weibo post, as the
// first version stored them; and one registered when e-mails still differed by case.
void fillFirstLayout(const std::filesystem::path& file)
{
    // The connection closes when the function returns, so the migration later finds the file
    // complete and not in use.
    common::SqliteDatabase db(file);
    backend::exec(db, kFirstLayout);
    // The ids have gaps and do not start at 1, so a migration that renumbered rows would be
    // noticed. Accounts 7 and 8 can both exist because UNIQUE compares exact spelling here and the
    // NOCASE index is not unique. Accounts 7 and 9 each have a record 'F' 42, which the old key
    // allows since it includes account_id; a new key that dropped the owner would make them
    // collide. Parents are inserted before the rows that refer to them.
    backend::exec(db, "INSERT INTO account (id, email, username, password_hash, created) VALUES (7, 'mum@example.com', 'mum', 'h', 1300000000);"
            "INSERT INTO account (id, email, username, password_hash, created) VALUES (8, 'Mum@Example.com', 'mum2', 'h', 1300000000);"
            "INSERT INTO account (id, email, username, password_hash, created) VALUES (9, 'dad@example.com', 'dad', 'h2', 1300000001);"
            "INSERT INTO baby (id, account_id, nickname, picture) VALUES (3, 7, '小宝', 'abc.jpg');"
            "INSERT INTO activity (account_id, kind, record_id, date, content, action, received) VALUES (7, 'F', 42, '2011-06-10', '喂奶', 'A', 5);"
            "INSERT INTO activity (account_id, kind, record_id, date, content, action, received) VALUES (9, 'F', 42, '2011-06-11', 'dad', 'A', 6);"
            "INSERT INTO wish_list (account_id, Nickname, updated) VALUES (7, 'mum', 8);"
            "INSERT INTO reminder (account_id, slot, checkup_date, datestr, message) VALUES (7, 1, '2011-07-01', '20110628090000', 'm');"
            "INSERT INTO mms_outbox (id, account_id, content, text, phone_numbers, picture, sent) VALUES (4, 7, 'c', 't', '1', x'FFD8', 9);"
            "INSERT INTO weibo_user (id, name, password_hash, created) VALUES (2, 'w', 'h', 1);"
            "INSERT INTO weibo_post (id, user_id, text, source, created) VALUES (5, 2, 'hi', 's', 1);");
}

}

// A data folder of the first version opens with every row kept under its account's e-mail,
// the ids unchanged, and new rows numbered after the old ones.
TEST(BackendSchema, TheFirstLayoutIsMigratedWithEveryRow)
{
    TempDir dir;
    // The name must be the one Stores opens in its folder; under another name Stores would not
    // find the old rows.
    fillFirstLayout(dir.path() / "backend.sqlite");
    {
        // Opening the stores is the whole trigger: no separate migration call is made.
        backend::Stores stores(dir.path());
        auto mum = stores.accounts.findByEmail("mum@example.com");
        ASSERT_TRUE(mum);
        EXPECT_EQ(mum->id, 7);
        EXPECT_EQ(mum->username, "mum");
        // The old table knew the owner by the number 7. Finding the record by e-mail shows that
        // the number was turned into the right address.
        auto records = stores.activities.live("mum@example.com", "");
        // Stops the test on a wrong count, because the next lines index the first element.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].recordId, 42);
        EXPECT_EQ(records[0].content, "喂奶");
        // Same kind and record id as mum's, so the content tells whether the two owners were kept
        // apart.
        EXPECT_EQ(stores.activities.live("dad@example.com", "")[0].content, "dad");
        auto babies = stores.accounts.babies("mum@example.com");
        ASSERT_EQ(babies.size(), 1u);
        EXPECT_EQ(babies[0].id, 3);
        // The file name comes from the baby row inserted above; no picture file is written in this
        // test.
        EXPECT_TRUE(stores.accounts.pictureExists("abc.jpg"));
        EXPECT_EQ((*stores.wishLists.load("mum@example.com"))["Nickname"], "mum");
        EXPECT_EQ(stores.reminders.forAccount("mum@example.com").size(), 1u);
        // The bytes went in as the blob x'FFD8' and must come back unchanged, though they are not
        // valid UTF-8.
        EXPECT_EQ(*stores.outbox.picture(4), "\xFF\xD8");
        EXPECT_EQ(stores.weibo.recentPosts(5).size(), 1u);

        // The old user names stay taken; new ids follow the old ones.
        backend::Account other;
        other.email = "new@example.com";
        other.username = "dad";
        // The e-mail is new, so the name held by account 9 is the sole ground for refusal.
        EXPECT_EQ(stores.accounts.create(other), backend::AccountStore::Outcome::UsernameTaken);
        other.username = "new";
        ASSERT_EQ(stores.accounts.create(other), backend::AccountStore::Outcome::Done);
        // create() writes the new id back into the account passed to it. The highest old id is 9,
        // so the next is 10, and the refused attempt before it used up no number.
        EXPECT_EQ(other.id, 10);
        // The one old baby has id 3, so this one gets 4.
        EXPECT_EQ(stores.accounts.addBaby("mum@example.com", {}), 4);

        // Of the two that differ only in case, each is found by its own spelling, the older
        // one by any other; no third case registers beside them.
        struct Case {
            const char* asked;
            std::int64_t id;
        } cases[] = {{"mum@example.com", 7}, {"Mum@Example.com", 8}, {"MUM@EXAMPLE.COM", 7}, {"mUm@example.com", 7}};
        for (const auto& c : cases) {
            EXPECT_EQ(stores.accounts.findByEmail(c.asked)->id, c.id) << c.asked;
            EXPECT_EQ(stores.accounts.known(c.asked)->id, c.id) << c.asked;
        }
        // The user name "third" is free, so the refusal can come from the e-mail alone, compared
        // without regard to case.
        other.email = "MUM@example.com";
        other.username = "third";
        EXPECT_EQ(stores.accounts.create(other), backend::AccountStore::Outcome::EmailTaken);
    }
    // From here the file is read directly, after the scope above has closed the stores, to see
    // what the migration left on disk.
    common::SqliteDatabase db(dir.path() / "backend.sqlite");
    backend::StoreStatement version(db, "SELECT version FROM schema_version");
    // A row must have been stepped to before integer(0) can read it; an empty version table fails
    // here.
    ASSERT_TRUE(version.step());
    EXPECT_EQ(version.integer(0), backend::Schema::kVersion);
    // In LIKE the underscore stands for any one character, so this matches each name that begins
    // with "old" and has at least one more character. sqlite_master lists indexes as well as
    // tables, so a leftover of either sort is counted.
    backend::StoreStatement leftover(db, "SELECT count(*) FROM sqlite_master WHERE name LIKE 'old_%'");
    ASSERT_TRUE(leftover.step());
    EXPECT_EQ(leftover.integer(0), 0);
}

// A database a newer backend wrote is refused rather than misread.
TEST(BackendSchema, ANewerVersionIsRefused)
{
    TempDir dir;
    {
        // Opening an empty folder creates a database at the current version, so the number changed
        // below is the one thing that sets it apart.
        backend::Stores stores(dir.path());
    }
    {
        common::SqliteDatabase db(dir.path() / "backend.sqlite");
        // 99 serves as a newer version as long as Schema::kVersion stays below it.
        backend::exec(db, "UPDATE schema_version SET version = 99");
    }
    // The refusal comes from the constructor, so no Stores object exists that could write to the
    // newer file.
    EXPECT_THROW(backend::Stores stores(dir.path()), std::runtime_error);
}

}
