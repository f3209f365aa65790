#include "backend/store/Database.h"

#include "tests/support/TempHome.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velnor::test {

namespace {

// A table of numbered rows with some text each, written in grouped writes of one row.
void createRows(backend::Database& db)
{
    auto guard = db.lock();
    backend::exec(db.connection(), "CREATE TABLE t (n INTEGER PRIMARY KEY, text TEXT)");
}

void writeRow(backend::Database& db, int n, const std::string& text)
{
    db.writeGrouped([&](common::SqliteDatabase& connection) {
        backend::StoreStatement insert(connection, "INSERT INTO t (n, text) VALUES (?1, ?2)");
        insert.bind(1, static_cast<std::int64_t>(n)).bind(2, text).run();
    });
}

std::int64_t rowCount(backend::Database& db)
{
    auto reader = db.read();
    common::SqliteStatement count(reader.connection(), "SELECT count(*) FROM t");
    return count.step() ? count.integer(0) : -1;
}

}

// Many writers at once share commits, yet each write stands or falls alone, and reads on
// their own connections see every committed one.
TEST(BackendDatabase, GroupedWritesFromManyThreadsEachSucceedOrFailAlone)
{
    TempDir dir;
    backend::Database db(dir.path() / "backend.sqlite");
    createRows(db);
    std::atomic<int> refused { 0 };
    std::vector<std::thread> writers;
    for (int w = 0; w < 16; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < 50; ++i) {
                const int n = w * 100 + i;
                try {
                    db.writeGrouped([n](common::SqliteDatabase& connection) {
                        backend::StoreStatement insert(connection, "INSERT INTO t (n) VALUES (?1)");
                        insert.bind(1, static_cast<std::int64_t>(n)).run();
                        // Every tenth write fails after its insert: that insert must not stay.
                        if (n % 10 == 0)
                            throw std::runtime_error("refused");
                    });
                } catch (const std::runtime_error&) {
                    ++refused;
                }
            }
        });
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(refused, 16 * 5);
    auto reader = db.read();
    common::SqliteStatement count(reader.connection(), "SELECT count(*), sum(n % 10 = 0) FROM t");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.integer(0), 16 * 45);
    EXPECT_EQ(count.integer(1), 0);
}

// No commit folds the log into the file (the uploads waiting on the writer would wait for it
// too); the checkpointer does, once the log has grown, and every row stays readable.
TEST(BackendDatabase, TheLogIsFoldedBesideTheCommitsAndNothingIsLost)
{
    TempDir dir;
    const auto file = dir.path() / "backend.sqlite";
    backend::Database db(file);
    createRows(db);
    {
        auto guard = db.lock();
        common::SqliteStatement autocheckpoint(db.connection(), "PRAGMA wal_autocheckpoint");
        ASSERT_TRUE(autocheckpoint.step());
        EXPECT_EQ(autocheckpoint.integer(0), 0);
    }
    // Each write dirties a page or more: far past the fold's threshold of frames.
    const std::string text(3000, 'x');
    for (int i = 0; i < 2 * backend::Checkpointer::kFramesPerFold; ++i)
        writeRow(db, i, text);

    // Folded pages are in the file itself: it grows past the log's first fold.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::filesystem::file_size(file) < 3000u * backend::Checkpointer::kFramesPerFold && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(std::filesystem::file_size(file), 3000u * backend::Checkpointer::kFramesPerFold);
    EXPECT_EQ(rowCount(db), 2 * backend::Checkpointer::kFramesPerFold);
}

// Under writes that never pause, the log is still started over from its beginning after
// folds: its file stays a few folds long instead of growing with every write.
TEST(BackendDatabase, TheLogStaysShortUnderSteadyWrites)
{
    TempDir dir;
    const auto file = dir.path() / "backend.sqlite";
    backend::Database db(file);
    createRows(db);
    // About four pages a write, ten folds' worth of frames in all.
    constexpr std::uintmax_t kPage = 4096;
    const std::string text(4 * kPage - 200, 'x');
    const int writes = 10 * backend::Checkpointer::kFramesPerFold / 4;
    for (int i = 0; i < writes; ++i)
        writeRow(db, i, text);
    auto log = file;
    log += "-wal";
    EXPECT_LT(std::filesystem::file_size(log), 4 * backend::Checkpointer::kFramesPerFold * (kPage + 24));
    EXPECT_EQ(rowCount(db), writes);
}


// The store's statements turn a failure the wrapper reports into an exception, so a broken
// statement fails its request instead of answering "nothing found".
TEST(BackendDatabase, ABrokenStatementThrowsInsteadOfReadingNoRows)
{
    TempDir dir;
    backend::Database db(dir.path() / "backend.sqlite");
    createRows(db);
    writeRow(db, 1, "one");
    auto guard = db.lock();
    common::SqliteDatabase& connection = db.connection();
    EXPECT_THROW(backend::StoreStatement(connection, "SELECT n FROM missing"), std::runtime_error);
    backend::StoreStatement overflow(connection, "SELECT abs(-9223372036854775807 - 1)");
    EXPECT_THROW(overflow.step(), std::runtime_error);
    backend::StoreStatement again(connection, "INSERT INTO t (n, text) VALUES (1, 'again')");
    EXPECT_THROW(again.run(), std::runtime_error);
    EXPECT_THROW(backend::exec(connection, "DELETE FROM missing"), std::runtime_error);
    backend::StoreStatement count(connection, "SELECT count(*) FROM t");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.integer(0), 1);
}

}
