#include "common/SqliteDatabase.h"
#include "common/SqliteStatement.h"

#include "tests/support/TempHome.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>

namespace velnor::test {

namespace {

using common::SqliteDatabase;
using common::SqliteStatement;

class SqliteWrapper : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.isOpen());
        ASSERT_TRUE(db.executeScript("CREATE TABLE t (n INTEGER PRIMARY KEY, text TEXT NOT NULL);"
                                     "CREATE TABLE empty (n INTEGER)"));
    }

    TempDir dir;
    SqliteDatabase db { dir.path() / "t.sqlite" };
};

}

// An empty table and a broken statement both give no row; only the broken one reports a
// failure, with SQLite's code and words, and its execute() is false.
TEST_F(SqliteWrapper, ABadStatementIsNotReadAsAnEmptyTable)
{
    ASSERT_TRUE(db.execute("INSERT INTO t (n, text) VALUES (1, 'one')"));
    SqliteStatement empty = db.prepare("SELECT n FROM empty");
    EXPECT_FALSE(empty.step());
    EXPECT_FALSE(empty.failed());
    EXPECT_TRUE(db.prepare("SELECT n FROM empty").execute());

    struct Case {
        const char* sql;
        int code; // primary result code
        const char* words;
    };
    const Case cases[] = {
        { "SELECT n FROM missing", SQLITE_ERROR, "no such table: missing" }, // fails to prepare
        { "SELECT n FROM t WHERE WHERE", SQLITE_ERROR, "syntax error" },
        { "SELECT abs(-9223372036854775807 - 1)", SQLITE_ERROR, "integer overflow" }, // fails on its step
        { "INSERT INTO t (n, text) VALUES (1, 'again')", SQLITE_CONSTRAINT, "UNIQUE" },
        { "INSERT INTO t (n) VALUES (2)", SQLITE_CONSTRAINT, "NOT NULL" },
    };
    for (const Case& c : cases) {
        SqliteStatement bad = db.prepare(c.sql);
        EXPECT_FALSE(bad.step()) << c.sql;
        ASSERT_TRUE(bad.failed()) << c.sql;
        EXPECT_EQ(bad.failure().code & 0xff, c.code) << c.sql;
        EXPECT_NE(bad.failure().message.find(c.words), std::string::npos) << c.sql << ": " << bad.failure().message;
        // Stepping again does not turn the failure into "done".
        EXPECT_FALSE(bad.step()) << c.sql;
        EXPECT_TRUE(bad.failed()) << c.sql;

        EXPECT_FALSE(db.execute(c.sql)) << c.sql;
        EXPECT_EQ(db.lastFailure() & 0xff, c.code) << c.sql;
    }
    // A value bound past the last parameter would leave the one meant for it NULL.
    SqliteStatement pastTheEnd = db.prepare("INSERT INTO t (n, text) VALUES (3, ?1)");
    pastTheEnd.bind(1, "three").bind(2, "extra");
    EXPECT_FALSE(pastTheEnd.execute());
    EXPECT_EQ(pastTheEnd.failure().code & 0xff, SQLITE_RANGE);

    SqliteStatement count = db.prepare("SELECT count(*) FROM t");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.integer(0), 1);
}

// A connection that did not open says why, and so does every statement made on it.
TEST(SqliteConnection, OneThatDidNotOpenFailsEveryStatementWithItsReason)
{
    TempDir dir;
    SqliteDatabase missing(dir.path() / "none.sqlite", { .create = false });
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.failure().code & 0xff, SQLITE_CANTOPEN);
    SqliteStatement read = missing.prepare("SELECT 1");
    EXPECT_FALSE(read.isValid());
    EXPECT_FALSE(read.step());
    EXPECT_TRUE(read.failed());
    EXPECT_NE(read.failure().message.find("cannot open database"), std::string::npos) << read.failure().message;
    EXPECT_FALSE(missing.executeScript("CREATE TABLE t (n)"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.sqlite"));

    SqliteStatement none;
    EXPECT_FALSE(none.step());
    EXPECT_TRUE(none.failed());
}

// A refused step is forgotten by reset(), so a kept statement runs again with new values; a
// statement that never prepared stays failed.
TEST_F(SqliteWrapper, ResetForgetsAFailedStepButNotAFailedPrepare)
{
    SqliteStatement insert = db.prepare("INSERT INTO t (n, text) VALUES (?1, ?2)");
    EXPECT_TRUE(insert.bind(1, 1).bind(2, "one").execute());
    insert.reset();
    EXPECT_FALSE(insert.execute()); // the same key again
    EXPECT_TRUE(insert.failed());
    insert.reset();
    EXPECT_FALSE(insert.failed());
    // Bindings outlive reset(): only the key changes.
    EXPECT_TRUE(insert.bind(1, 2).execute());

    SqliteStatement broken = db.prepare("SELECT nothing FROM missing");
    broken.reset();
    EXPECT_TRUE(broken.failed());
    EXPECT_FALSE(broken.step());

    SqliteStatement rows = db.prepare("SELECT n, text FROM t ORDER BY n");
    std::string read;
    while (rows.step())
        read += std::to_string(rows.integer(0)) + rows.text(1) + ";";
    EXPECT_FALSE(rows.failed());
    EXPECT_EQ(read, "1one;2one;");
}

}
