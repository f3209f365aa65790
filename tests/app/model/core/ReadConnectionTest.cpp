#include "app/model/core/ReadConnection.h"

#include "tests/app/model/core/SandboxDatabase.h"

#include <fstream>
#include <thread>

using velnor::test::SandboxDatabase;

namespace {

class KeptReads : public SandboxDatabase {
protected:
    void SetUp() override
    {
        SandboxDatabase::SetUp();
        createDatabase();
        ReadConnection::forThisThread().drop();
    }
    void TearDown() override { ReadConnection::forThisThread().drop(); }

    // The feeding times of `day` through the kept connection; "failed" when the read failed.
    static std::vector<std::string> times(const std::string& day = "2011-06-10")
    {
        ReadConnection::Read read = ReadConnection::forThisThread().read(Database::path(), "SELECT Time FROM feeding WHERE Date = ?1 ORDER BY Time");
        read->bind(1, day);
        std::vector<std::string> out;
        while (read->step())
            out.push_back(read->text(0));
        if (read->failed())
            out.push_back("failed");
        return out;
    }
};

TEST_F(KeptReads, EachReadSeesWhatOtherConnectionsCommittedAndHoldsNoTransactionAfterwards)
{
    sql("INSERT INTO feeding (Date, Time) VALUES ('2011-06-10', '08:00')");
    EXPECT_EQ(times(), (std::vector<std::string> { "08:00" }));
    EXPECT_TRUE(ReadConnection::forThisThread().isKept());

    // A commit of another connection between two reads of the kept one.
    sql("INSERT INTO feeding (Date, Time) VALUES ('2011-06-10', '09:00')");
    EXPECT_EQ(times(), (std::vector<std::string> { "08:00", "09:00" }));
    EXPECT_TRUE(ReadConnection::forThisThread().isKept());

    // No snapshot is held between reads: a checkpoint that must wait for every reader folds the
    // whole log and starts it over at once.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath().c_str(), &db), SQLITE_OK);
    // A connection knows the file is in WAL mode once it has read it.
    ASSERT_EQ(sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
    int logFrames = -1, folded = -1;
    EXPECT_EQ(sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &folded), SQLITE_OK);
    EXPECT_EQ(logFrames, folded);
    EXPECT_GE(logFrames, 0);
    sqlite3_close(db);
    EXPECT_EQ(times(), (std::vector<std::string> { "08:00", "09:00" }));
}

TEST_F(KeptReads, AnotherFileAtThePathIsReadFromItsFirstRead)
{
    sql("INSERT INTO feeding (Date, Time) VALUES ('2011-06-10', '08:00')");
    EXPECT_EQ(times(), (std::vector<std::string> { "08:00" }));

    // A copy with other rows moved over the database, as a restore of a backup would.
    const auto copy = databasePath().string() + ".other";
    std::filesystem::copy_file(Database::seedPath(), copy);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO feeding (Date, Time) VALUES ('2011-06-10', '21:30')", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    for (const char* sidecar : { "-wal", "-shm" })
        std::filesystem::remove(databasePath().string() + sidecar);
    std::filesystem::rename(copy, databasePath());
    EXPECT_EQ(times(), (std::vector<std::string> { "21:30" }));

    // Gone: the read fails as the database does not open, and nothing is kept open on the
    // file that was there.
    std::filesystem::remove(databasePath());
    EXPECT_EQ(times(), (std::vector<std::string> { "failed" }));
    EXPECT_FALSE(ReadConnection::forThisThread().isKept());
}

TEST_F(KeptReads, NothingIsKeptOnADamagedFile)
{
    EXPECT_TRUE(times().empty());
    EXPECT_TRUE(ReadConnection::forThisThread().isKept());
    std::filesystem::remove(databasePath());
    for (const char* sidecar : { "-wal", "-shm" })
        std::filesystem::remove(databasePath().string() + sidecar);
    std::ofstream(databasePath(), std::ios::binary) << std::string(4096, 'x');
    createDatabase();
    ASSERT_EQ(Database::problem(), DatabaseProblem::Damaged);

    // The damaged file is not opened at all: the read gives nothing and fails as not open.
    ReadConnection::Read read = ReadConnection::forThisThread().read(Database::path(), "SELECT Time FROM feeding");
    EXPECT_FALSE(read.connected());
    EXPECT_FALSE(read->step());
    EXPECT_FALSE(ReadConnection::forThisThread().isKept());
}

TEST_F(KeptReads, TheSameStatementReadTwiceAtOnceAndEveryThreadItsOwnConnection)
{
    sql("INSERT INTO feeding (Date, Time) VALUES ('2011-06-10', '08:00'), ('2011-06-10', '09:00')");
    auto& reads = ReadConnection::forThisThread();
    const char* sql = "SELECT Time FROM feeding ORDER BY Time";
    ReadConnection::Read outer = reads.read(Database::path(), sql);
    ASSERT_TRUE(outer->step());
    {
        // Asked for again while the first is between its rows: a statement of its own.
        ReadConnection::Read inner = reads.read(Database::path(), sql);
        ASSERT_TRUE(inner->step());
        EXPECT_EQ(inner->text(0), "08:00");
    }
    ASSERT_TRUE(outer->step());
    EXPECT_EQ(outer->text(0), "09:00");

    const ReadConnection* other = nullptr;
    std::thread([&other] { other = &ReadConnection::forThisThread(); }).join();
    EXPECT_NE(other, &reads);
}

}
