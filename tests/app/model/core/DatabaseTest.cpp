/*
 * Tests how the app's SQLite file is created, brought up to date, shared between connections and
 * protected when it is damaged. Tests call createDatabase() to run the first-launch path in a
 * fresh sandbox, and some put a file at the path first so that the same call meets an older
 * schema, an empty file or bytes that are no database. Writes go through sql() or a
 * SqliteDatabase, and results are mostly compared as text from rows(). Since rows() opens a
 * connection of its own, it shows committed data, so a test must commit before it looks.
 */
#include "app/model/core/Database.h"
#include "app/model/core/ProfileStore.h"
#include "app/model/core/RestorePending.h"
#include "app/model/core/SqliteTransaction.h"
#include "platform/base/Workers.h"
#include "tests/app/model/core/SandboxDatabase.h"

#include <chrono>
#include <future>
#include <thread>

using velnor::test::SandboxDatabase;

class DatabaseFile : public SandboxDatabase {
};

namespace {

// Values stand in the column order of wishListQuery. The empty strings mean empty text and not
// NULL, because rows() would turn a NULL into "NULL" and the comparison would fail.
const std::vector<std::string> defaultWishListRow = {
    "1", "", "", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21", "||||||||||||||||||||",
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "", "", "||||||||||||||||||||",
};

// The columns are named rather than selected with *, so the result lines up with
// defaultWishListRow whatever order the table declares them in.
const char* wishListQuery = "SELECT Id, UserID, NickName, ItemsIndex, ItemsName, ItemsQty, ItemsSelection, MsgText, PhoneNumbers, "
                            "ItemsDescription FROM WishList";

// The tables that share the columns RecordID, UserID, Date, Content, flag, Action and updt, so one
// statement text with the name spliced in fits them all.
const char* activityTables[] = { "Sleeping", "feeding", "Diapers", "Growth", "Others" };

// An older database: every table of the app but WishList, and none of the indexes.
const char* databaseWithoutWishList = R"(
    PRAGMA journal_mode = WAL;
    CREATE TABLE User (id INTEGER PRIMARY KEY, uId, uName, uPass, uNickName, uEmail, uSex, uAge, uMobile, pNickname, pSex,
        pMobile, pIsiphoneuser, bBabypic, bBirthday, bSex, bAllergic, bNickname, babyid, UToken);
    CREATE TABLE RemoteNotification (Reg INTEGER);
    CREATE TABLE BodyCheck (Hospital, Doctor, InitialCheckup, RCheckup_1st, RCheckup_2nd, RCheckup_3rd, RCheckup_4th,
        RCheckup_5th, RCheckup_6th, RCheckup_7th, updt);
    CREATE TABLE Sleeping (RecordID INTEGER PRIMARY KEY, UserID, Date, StartTime, EndTime, Content, flag INTEGER DEFAULT 0, Action, updt);
    CREATE TABLE feeding (RecordID INTEGER PRIMARY KEY, UserID, Date, Time, Volume, FoodType, Content, flag INTEGER DEFAULT 0, Action, updt);
    CREATE TABLE Diapers (RecordID INTEGER PRIMARY KEY, UserID, Date, Time, Color, Content, flag INTEGER DEFAULT 0, Action, updt);
    CREATE TABLE Growth (RecordID INTEGER PRIMARY KEY, UserID, Date, Time, Height, Weight, Content, flag INTEGER DEFAULT 0, Action, updt);
    CREATE TABLE Others (RecordID INTEGER PRIMARY KEY, UserID, Date, Title, StartTime, EndTime, Content, flag INTEGER DEFAULT 0, Action, updt);
    CREATE TABLE pushmsg (id INTEGER PRIMARY KEY, msg, datestr, updt);
    INSERT INTO RemoteNotification VALUES (1);
    INSERT INTO BodyCheck VALUES ('', '', '', '', '', '', '', '', '', '', '');
    INSERT INTO feeding (UserID, Date, Time, Content, flag, Action) VALUES ('a@b.c', '2011-06-10', '08:00', 'kept', 1, 'A');
)";

}

TEST_F(DatabaseFile, FirstLaunchCopiesTheSeedWithOneDefaultWishListRow)
{
    // Without this check a file left at the path would make createDatabase() take its path for
    // existing databases, and the test would prove nothing about the copy.
    ASSERT_FALSE(std::filesystem::exists(databasePath()));
    createDatabase();
    ASSERT_TRUE(std::filesystem::exists(databasePath()));

    EXPECT_EQ(rows(wishListQuery), (std::vector<std::vector<std::string>> { defaultWishListRow }));
    // WAL mode is recorded in the database file itself, so a new connection finds it without
    // setting it.
    EXPECT_EQ(rows("PRAGMA journal_mode"), (std::vector<std::vector<std::string>> { { "wal" } }));
    EXPECT_EQ(rows("SELECT count(*) FROM User"), (std::vector<std::vector<std::string>> { { "0" } }));
    EXPECT_EQ(rows("SELECT count(*) FROM RemoteNotification"), (std::vector<std::vector<std::string>> { { "1" } }));
    // In SQL, joining with || gives NULL as soon as one operand is NULL, and rows() would show
    // that as "NULL". A single "" therefore proves that there is one row and that all ten columns
    // hold empty text.
    EXPECT_EQ(rows("SELECT Hospital || Doctor || InitialCheckup || RCheckup_1st || RCheckup_2nd || RCheckup_3rd || RCheckup_4th "
                   "|| RCheckup_5th || RCheckup_6th || RCheckup_7th FROM BodyCheck"),
        (std::vector<std::vector<std::string>> { { "" } }));
    for (const char* table : activityTables)
        EXPECT_EQ(rows(std::string("SELECT count(*) FROM ") + table), (std::vector<std::vector<std::string>> { { "0" } })) << table;
    EXPECT_EQ(rows("SELECT count(*) FROM pushmsg"), (std::vector<std::vector<std::string>> { { "0" } }));
}

TEST_F(DatabaseFile, DatabaseWithoutWishListGainsItsRowAndTheIndexesKeepingItsData)
{
    // sql() opens the path with sqlite3_open, which creates the file. createDatabase() then finds
    // a filled database and has to upgrade it instead of copying the seed over it.
    sql(databaseWithoutWishList);
    createDatabase();
    EXPECT_EQ(rows(wishListQuery), (std::vector<std::vector<std::string>> { defaultWishListRow }));
    // The table made here is declared exactly as the seed's.
    velnor::test::TempDir dir;
    // The seed is opened through a copy, so whatever SQLite writes into the file or beside it
    // stays in the temporary folder.
    std::filesystem::copy_file(Database::seedPath(), dir.path() / "seed.sqlite");
    SqliteDatabase seed(dir.path() / "seed.sqlite");
    // The result columns of table_info are position, name, type, notnull, default and pk, numbered
    // from 0. Reading 1 to 5 skips the position, but the order of the rows still shows the order
    // of the columns.
    SqliteStatement seedColumns = seed.prepare("PRAGMA table_info(WishList)");
    std::vector<std::vector<std::string>> seedDeclaration;
    while (seedColumns.step())
        seedDeclaration.push_back({ seedColumns.text(1), seedColumns.text(2), seedColumns.text(3),
            seedColumns.isNull(4) ? "NULL" : seedColumns.text(4), seedColumns.text(5) });
    // A missing default is spelled "NULL" on both sides, by hand for the seed and by rows() here,
    // so that it stays distinct from a default of empty text.
    EXPECT_EQ(rows("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('WishList')"), seedDeclaration);
    // So does the quick log's table of running timers.
    SqliteStatement seedTimers = seed.prepare("SELECT name, type, \"notnull\", IFNULL(dflt_value, 'NULL'), pk FROM pragma_table_info('LiveTimers')");
    std::vector<std::vector<std::string>> timersDeclaration;
    while (seedTimers.step())
        timersDeclaration.push_back({ seedTimers.text(0), seedTimers.text(1), seedTimers.text(2), seedTimers.text(3), seedTimers.text(4) });
    EXPECT_EQ(timersDeclaration.size(), 7u);
    EXPECT_EQ(rows("SELECT name, type, \"notnull\", IFNULL(dflt_value, 'NULL'), pk FROM pragma_table_info('LiveTimers')"), timersDeclaration);
    EXPECT_EQ(rows("SELECT Content FROM feeding"), (std::vector<std::vector<std::string>> { { "kept" } }));
    // Ten is one _Date and one _Unsent index for each of the five activity tables.
    EXPECT_EQ(rows("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND (name LIKE '%_Date' OR name LIKE '%_Unsent')"),
        (std::vector<std::vector<std::string>> { { "10" } }));
    // The day list and the upload query are served by the indexes.
    auto plan = rows("EXPLAIN QUERY PLAN SELECT RecordID FROM feeding WHERE flag = 0 ORDER BY updt DESC");
    ASSERT_FALSE(plan.empty());
    // The last column of a query plan row is its readable detail, which names the index when one
    // is used.
    EXPECT_NE(plan[0].back().find("feeding_Unsent"), std::string::npos) << plan[0].back();
}

TEST_F(DatabaseFile, AnIndexWithAnOlderDefinitionIsReplacedUnderItsName)
{
    // feeding_Unsent starts with another definition than the one expected below, while Others_Date
    // already has the expected one. CREATE INDEX IF NOT EXISTS looks at the name alone, so it
    // would leave the old feeding_Unsent in place.
    sql(std::string(databaseWithoutWishList) + "CREATE INDEX feeding_Unsent ON feeding(flag, updt); CREATE INDEX Others_Date ON Others(Date);");
    createDatabase();
    // sqlite_master keeps the text of the CREATE statement, so this compares definitions and not
    // just names. Others_Date comes first because the default order compares bytes, and "O" is
    // below "f".
    EXPECT_EQ(rows("SELECT sql FROM sqlite_master WHERE name IN ('feeding_Unsent', 'Others_Date') ORDER BY name"),
        (std::vector<std::vector<std::string>> { { "CREATE INDEX Others_Date ON Others(Date)" },
            { "CREATE INDEX feeding_Unsent ON feeding(updt) WHERE flag = 0" } }));
    // RecordID is the rowid, and SQLite ends each index entry with the rowid. Walking the partial
    // index on updt backwards thus gives updt DESC, RecordID DESC directly; a sort would add a
    // second row to the plan.
    auto plan = rows("EXPLAIN QUERY PLAN SELECT RecordID FROM feeding WHERE flag = 0 ORDER BY updt DESC, RecordID DESC");
    ASSERT_EQ(plan.size(), 1u) << "no sorting step";
    EXPECT_NE(plan[0].back().find("feeding_Unsent"), std::string::npos) << plan[0].back();
    EXPECT_EQ(rows("SELECT Content FROM feeding"), (std::vector<std::vector<std::string>> { { "kept" } }));
}

TEST_F(DatabaseFile, ExistingWishListIsLeftUntouchedAndASecondCallChangesNothing)
{
    createDatabase();
    sql("UPDATE WishList SET ItemsQty = 'mine', NickName = 'O''Neil'");
    // This call meets the user's edited row. The bytes are recorded only after it, so the
    // comparison covers a further call on a database that has already been through the
    // existing-file path.
    createDatabase();
    // In WAL mode a commit goes to the log first, so the main file alone could look unchanged
    // after a write. A log that does not exist reads as an empty string.
    auto files = [&] { return fileBytes(databasePath()) + fileBytes(databasePath().string() + "-wal"); };
    std::string before = files();
    createDatabase();
    EXPECT_EQ(files(), before);
    EXPECT_EQ(rows("SELECT ItemsQty, NickName FROM WishList"), (std::vector<std::vector<std::string>> { { "mine", "O'Neil" } }));
    EXPECT_EQ(rows("SELECT count(*) FROM WishList"), (std::vector<std::vector<std::string>> { { "1" } }));
}

TEST_F(DatabaseFile, FileThatIsNotADatabaseIsNeverWritten)
{
    // The header of a SQLite file is its first 100 bytes, so the second content passes for a
    // database until a page is read.
    std::string seedStart = fileBytes(Database::seedPath()).substr(0, 100);
    const std::string contents[] = {
        "these are the user's notes, not a database",
        seedStart + std::string(4096, '\x5A'), // a SQLite header over damaged pages
    };
    for (const std::string& content : contents) {
        std::filesystem::remove(databasePath());
        std::ofstream(databasePath(), std::ios::binary) << content;
        createDatabase();
        // Zero rows means the query itself failed. A readable but empty User table would give one
        // row holding "0".
        EXPECT_TRUE(rows("SELECT count(*) FROM User").empty());
        // A checkpoint writes to the main file by nature, so it is tried as well before the bytes
        // are compared.
        Database::checkpoint();
        EXPECT_EQ(fileBytes(databasePath()), content);
    }
}

TEST_F(DatabaseFile, EmptyFileAtThePathIsReplacedByTheSeed)
{
    // Opening and closing the stream leaves a file of zero bytes. SQLite accepts such a file as a
    // valid database without tables, so a successful open does not show that the app's data is
    // there.
    std::ofstream(databasePath()).close();
    createDatabase();
    EXPECT_EQ(rows(wishListQuery), (std::vector<std::vector<std::string>> { defaultWishListRow }));
}

TEST_F(DatabaseFile, ValueWithASingleQuoteRoundTripsInEveryTable)
{
    createDatabase();
    // If this were spliced into a statement, the first quote would end the literal early. Bound as
    // a parameter, it is plain data.
    const std::string value = "O'Neil's \"note\"; DROP TABLE User; --";
    struct Column {
        const char* table;
        const char* column;
    };
    // One text column from each of nine tables. Table and column names cannot be bound parameters,
    // so they are spliced in from these constants while the value is bound.
    const Column columns[] = {
        { "User", "uNickName" }, { "BodyCheck", "Hospital" }, { "Sleeping", "Content" }, { "feeding", "FoodType" },
        { "Diapers", "Content" }, { "Growth", "Weight" }, { "Others", "Title" }, { "pushmsg", "msg" }, { "WishList", "MsgText" },
    };
    SqliteDatabase db = Database::open();
    for (const auto& c : columns) {
        std::string table = c.table;
        std::string column = c.column;
        // BodyCheck and WishList already hold a row in a new database. Emptying the table first
        // makes the inserted row the only one the SELECT can return.
        db.execute("DELETE FROM " + table);
        ASSERT_TRUE(db.execute("INSERT INTO " + table + "(" + column + ") VALUES (?)", { value })) << table;
        SqliteStatement read = db.prepare("SELECT " + column + " FROM " + table);
        ASSERT_TRUE(read.step()) << table;
        EXPECT_EQ(read.text(0), value) << table;
    }
    EXPECT_EQ(rows("SELECT count(*) FROM sqlite_master WHERE name = 'User'"), (std::vector<std::vector<std::string>> { { "1" } }));
}

TEST_F(DatabaseFile, EditedOrDeletedRowWrittenAsTextZeroIsFoundByFlagZero)
{
    createDatabase();
    SqliteDatabase db = Database::open();
    for (std::string table : activityTables) {
        // The row starts with flag 1, so it is found by flag = 0 below only if the update took
        // effect.
        ASSERT_TRUE(db.execute("INSERT INTO " + table + " (UserID, Date, Content, flag, Action, updt) "
                                                        "VALUES ('a@b.c', '2011-06-10', 'x', 1, 'A', datetime('now','localtime'))"));
        std::int64_t id = db.lastInsertRowid();
        // The zero is written as text on purpose. A column of INTEGER affinity turns '0' into the
        // number 0 when storing it; kept as text it would not equal 0, and the edit would be
        // missed by the query for unsent rows.
        ASSERT_TRUE(db.execute("UPDATE " + table + " SET Action = 'E', flag = '0' WHERE RecordID = ?", { id }));
        SqliteStatement unsent = db.prepare("SELECT RecordID, typeof(flag) FROM " + table + " WHERE flag = 0");
        ASSERT_TRUE(unsent.step()) << table;
        EXPECT_EQ(unsent.integer(0), id);
        EXPECT_EQ(unsent.text(1), "integer");
    }
}

TEST_F(DatabaseFile, DownloadedRowWhoseRecordIdExistsIsSkippedAndTheLocalRowKept)
{
    createDatabase();
    SqliteDatabase db = Database::open();
    // The local row is an edit not yet sent (flag 0, Action 'E'), and the download below uses the
    // same RecordID, 5.
    ASSERT_TRUE(db.execute("INSERT INTO feeding (RecordID, UserID, Date, Time, Volume, FoodType, Content, flag, Action, updt) "
                           "VALUES (5, 'a@b.c', '2011-06-10', '08:00', '120', 'milk', 'local', 0, 'E', '2011-06-10 08:01:00')"));
    const char* download = "INSERT INTO feeding (RecordID, UserID, Date, Time, Volume, FoodType, Content, flag, Action, updt) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 'A', datetime('now','localtime'))";
    SqliteTransaction transaction(db);
    // A primary key conflict undoes only the failing statement and leaves the transaction open, so
    // the rows after it can still be stored and committed.
    EXPECT_FALSE(db.execute(download, { std::int64_t(5), "a@b.c", "2011-06-09", "07:00", "90", "water", "server" }));
    // The next downloaded row still goes in; one that lacks an element stores empty text.
    EXPECT_TRUE(db.execute(download, { std::int64_t(6), "a@b.c", "2011-06-09", "07:00", nullptr, "water", "server" }));
    EXPECT_TRUE(transaction.commit());

    // Row 5 keeps every local value. Row 6 was given nullptr for Volume and shows "", where a
    // stored NULL would appear as "NULL".
    EXPECT_EQ(rows("SELECT RecordID, Date, Content, flag, Action, Volume FROM feeding ORDER BY RecordID"),
        (std::vector<std::vector<std::string>> { { "5", "2011-06-10", "local", "0", "E", "120" }, { "6", "2011-06-09", "server", "1", "A", "" } }));
}

TEST_F(DatabaseFile, NullReadsAsEmptyText)
{
    EXPECT_EQ(Database::charToString(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(Database::charToString("宝宝"), "宝宝");
    createDatabase();
    SqliteDatabase db = Database::open();
    SqliteStatement statement = db.prepare("SELECT NULL, 'x'");
    ASSERT_TRUE(statement.step());
    EXPECT_EQ(statement.text(0), "");
    EXPECT_EQ(statement.text(1), "x");
    // SQLite leaves a column index out of range undefined, so this answer is the wrapper's own.
    EXPECT_EQ(statement.text(7), ""); // past the last column
}

TEST_F(DatabaseFile, StatementThatFailsToPrepareYieldsNoRows)
{
    createDatabase();
    SqliteDatabase db = Database::open();
    SqliteStatement statement = db.prepare("SELECT nothing FROM NoSuchTable");
    EXPECT_FALSE(statement.isValid());
    // Binding to and stepping an invalid statement must do no harm, since callers such as rows()
    // loop on step() without asking isValid(). They then simply see no rows.
    statement.bind(1, "ignored");
    EXPECT_FALSE(statement.step());
    EXPECT_FALSE(db.execute("INSERT INTO NoSuchTable VALUES (?)", { "x" }));
}

// An empty table and one that cannot be read give different answers: a count that cannot be
// read is no count, and a restore mark that cannot be read is taken as set.
TEST_F(DatabaseFile, ATableThatCannotBeReadIsNotTakenForAnEmptyOne)
{
    createDatabase();
    SqliteDatabase db = Database::open();
    // The answers for readable, empty tables, to be set against those after the tables are
    // dropped.
    EXPECT_EQ(ProfileStore::userCount(), 0);
    EXPECT_FALSE(RestorePending::isPending(db, "mum@example.com"));

    // Dropping the tables makes their queries fail while the file itself stays a healthy database.
    ASSERT_TRUE(db.executeScript("DROP TABLE User; DROP TABLE RestorePending"));
    EXPECT_EQ(ProfileStore::userCount(), std::nullopt);
    EXPECT_FALSE(ProfileStore::read().has_value());
    EXPECT_TRUE(RestorePending::isPending(db, "mum@example.com"));
    // With the mark unreadable there is no account to name, so this is empty even though
    // isPending() answers true.
    EXPECT_EQ(RestorePending::pendingAccount(), "");
}

TEST_F(DatabaseFile, WriteMadeWhileAnotherConnectionHoldsTheWriteLockIsNotLost)
{
    createDatabase();
    SqliteDatabase holder = Database::open();
    // BEGIN IMMEDIATE takes the write lock at once, so it is held before the writer thread starts.
    ASSERT_TRUE(holder.beginImmediate());
    ASSERT_TRUE(holder.execute("INSERT INTO Sleeping (Date, Content) VALUES ('2011-06-10', 'upload thread')"));

    std::promise<void> started;
    std::atomic<bool> written { false };
    platform::Workers::spawn("writer", [&] {
        SqliteDatabase db = Database::open();
        started.set_value();
        // This has to wait for the lock instead of failing as busy; it returns true only after the
        // holder commits.
        written = db.execute("INSERT INTO Sleeping (Date, Content) VALUES ('2011-06-10', 'user change')");
    });
    started.get_future().wait();
    // Keep the lock long enough that the writer finds it held.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // False could also mean that the write had already failed. The check after the join tells the
    // two apart.
    EXPECT_FALSE(written.load());
    ASSERT_TRUE(holder.commit());
    // The lambda captures locals by reference, so the thread must be finished before the test
    // returns.
    ASSERT_TRUE(platform::Workers::joinAll(20));

    EXPECT_TRUE(written.load());
    EXPECT_EQ(rows("SELECT Content FROM Sleeping ORDER BY RecordID"),
        (std::vector<std::vector<std::string>> { { "upload thread" }, { "user change" } }));
}

TEST_F(DatabaseFile, OnlyCheckpointFoldsTheLogIntoTheFile)
{
    createDatabase();
    // Folds the setup into the main file first, so that a copy without the log already has its
    // tables and a count of 0.
    Database::checkpoint();
    {
        SqliteDatabase db = Database::open();
        // The row is committed and the connection closed. SQLite by default folds the log when the
        // last connection closes, so the 0 expected below shows that this does not happen here.
        ASSERT_TRUE(db.execute("INSERT INTO pushmsg (msg) VALUES ('tip')"));
    }
    // The main file alone, as a copy without its log, shows what has been checkpointed.
    auto countInMainFile = [&] {
        velnor::test::TempDir dir;
        auto copy = dir.path() / "copy.sqlite";
        std::filesystem::copy_file(databasePath(), copy);
        SqliteDatabase db(copy);
        SqliteStatement count = db.prepare("SELECT count(*) FROM pushmsg");
        // A count that cannot be read gives -1, which matches neither expected value.
        return count.step() ? count.integer(0) : -1;
    };
    EXPECT_EQ(countInMainFile(), 0);
    EXPECT_TRUE(Database::checkpoint());
    EXPECT_EQ(countInMainFile(), 1);
}

// The connection a full disk gets: it reads what the log holds, under a folder name that a URI
// would take apart, and writes nothing at all.
TEST_F(DatabaseFile, AReadOnlyConnectionReadsTheLogAndWritesNothing)
{
    createDatabase();
    {
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(db.execute("INSERT INTO pushmsg (msg) VALUES ('in the log')"));
    }
    velnor::test::TempDir dir;
    // In a URI "?" starts the query, "#" starts the fragment and "%20" stands for a space, so an
    // unescaped path would lead to another file.
    const auto folder = dir.path() / "a b?c#d%20e";
    std::filesystem::create_directories(folder);
    const auto copy = folder / "Velnor.sqlite";
    std::filesystem::copy_file(databasePath(), copy);
    // The log is copied but not its -shm index, so the read-only connection has to find the row
    // without a ready index.
    std::filesystem::copy_file(databasePath().string() + "-wal", copy.string() + "-wal");
    auto bytes = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string file = bytes(copy), log = bytes(copy.string() + "-wal");

    SqliteDatabase db(copy, velnor::common::SqliteOptions { .create = false, .readOnly = true });
    ASSERT_TRUE(db.isOpen());
    SqliteStatement read = db.prepare("SELECT msg FROM pushmsg");
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.text(0), "in the log");
    // Releases the statement, so that no read is still open when the connection is closed.
    read = {};
    EXPECT_FALSE(db.execute("INSERT INTO pushmsg (msg) VALUES ('refused')"));
    db.close();
    EXPECT_EQ(bytes(copy), file);
    EXPECT_EQ(bytes(copy.string() + "-wal"), log);
    EXPECT_EQ(std::filesystem::file_size(copy.string() + "-shm"), 0u) << "only an empty index file";
    // Without the create option a missing file stays missing and the connection is not open.
    EXPECT_FALSE(SqliteDatabase(folder / "missing.sqlite", velnor::common::SqliteOptions { .create = false, .readOnly = true }).isOpen());
}
