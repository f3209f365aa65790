#include "backend/store/SqliteEngine.h"
#include "backend/store/Stores.h"

#include "tests/backend/TestStores.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velnor::test {

namespace {

using backend::SqlRow;
using backend::SqlSession;
using backend::StoreEngine;

// A table of numbered rows with some text each, written in grouped writes of one row.
void createRows(StoreEngine& db)
{
    db.write([](SqlSession& s) { s.run("CREATE TABLE t (n INTEGER PRIMARY KEY, text TEXT)"); });
}

void writeRow(StoreEngine& db, int n, const std::string& text)
{
    db.writeGrouped("t", [&](SqlSession& s) { s.run("INSERT INTO t (n, text) VALUES (?1, ?2)", {n, text}); });
}

std::int64_t rowCount(StoreEngine& db)
{
    std::int64_t count = -1;
    db.read([&](SqlSession& s) { count = s.integer("SELECT count(*) FROM t", {}); });
    return count;
}

}

// Many writers at once share commits, yet each write stands or falls alone, and reads on
// their own connections see every committed one.
TEST(BackendDatabase, GroupedWritesFromManyThreadsEachSucceedOrFailAlone)
{
    TestStores test;
    auto stores = test.open();
    auto& db = *stores->engine;
    createRows(db);
    std::atomic<int> refused {0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 16; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < 50; ++i) {
                const int n = w * 100 + i;
                try {
                    db.writeGrouped(std::to_string(w % 4), [n](SqlSession& s) {
                        // Every thirteenth asks the database before it writes.
                        if (n % 13 == 0 && s.exists("SELECT 1 FROM t WHERE n = ?1", {n}))
                            throw std::logic_error("written twice");
                        s.run("INSERT INTO t (n) VALUES (?1)", {n});
                        // Every tenth write fails after its insert: that insert must not stay.
                        if (n % 10 == 0)
                            throw std::runtime_error("refused");
                        // Every seventh fails in the database itself (a key taken).
                        if (n % 10 == 7)
                            s.run("INSERT INTO t (n) VALUES (?1)", {n});
                    });
                } catch (const std::logic_error&) {
                    throw;
                } catch (const std::exception&) {
                    ++refused;
                }
            }
        });
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(refused, 16 * 10);
    db.read([](SqlSession& s) {
        s.each("SELECT count(*), sum(CASE WHEN n % 10 IN (0, 7) THEN 1 ELSE 0 END) FROM t", {}, [](const SqlRow& row) {
            EXPECT_EQ(row.integer(0), 16 * 40);
            EXPECT_EQ(row.integer(1), 0);
        });
    });
}

// Reads on many threads at once, beside commits that never pause, each see one committed
// state whole: rows written in order come back as an unbroken run with their own text, a
// thread never sees fewer than it saw before, and the last read sees them all. Each read
// takes more pages than a reading connection caches.
TEST(BackendDatabase, ReadsFromManyThreadsBesideWritesEachSeeOneCommittedState)
{
    TestStores test;
    auto stores = test.open();
    auto& db = *stores->engine;
    createRows(db);
    constexpr int kRows = 300;
    auto textOf = [](std::int64_t n) { return std::string(3000, static_cast<char>('a' + n % 26)); };
    std::atomic<bool> written {false};
    std::thread writer([&] {
        for (int n = 0; n < kRows; ++n)
            writeRow(db, n, textOf(n));
        written = true;
    });
    std::atomic<int> wrong {0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 8; ++r)
        readers.emplace_back([&] {
            std::int64_t seen = 0;
            while (!written) {
                std::int64_t count = 0;
                db.read([&](SqlSession& s) {
                    s.each("SELECT n, text FROM t ORDER BY n", {}, [&](const SqlRow& row) {
                        if (row.integer(0) != count++ || row.text(1) != textOf(row.integer(0)))
                            ++wrong;
                    });
                });
                if (count < seen)
                    ++wrong;
                seen = count;
            }
        });
    writer.join();
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(rowCount(db), kRows);
}

// What the writes of a group run once (here a step of a counter that each row takes as its
// mark) is theirs together, also where the one that ran it fails after it: a reader that takes
// the counter, then the rows marked past the counter it took before, misses no row. Through
// two processes on PostgreSQL.
TEST(BackendDatabase, WhatTheWritesOfAGroupRunOnceIsSharedAndAReaderFollowingItMissesNothing)
{
    TestStores test;
    std::vector<std::unique_ptr<backend::Stores>> processes;
    processes.push_back(test.open());
    if (TestDatabase::postgres())
        processes.push_back(test.open());
    processes[0]->engine->write([](SqlSession& s) {
        s.run("CREATE TABLE c (k TEXT PRIMARY KEY, n INTEGER NOT NULL)");
        s.run("INSERT INTO c (k, n) VALUES ('a', 0), ('b', 0)");
        s.run("CREATE TABLE t (n INTEGER PRIMARY KEY, k TEXT NOT NULL, mark INTEGER NOT NULL)");
    });
    std::atomic<bool> writing {true};
    std::set<std::int64_t> seen;
    std::thread reader([&] {
        std::int64_t since[] = {0, 0};
        auto readOnce = [&] {
            for (int key = 0; key < 2; ++key) {
                const std::string k(1, static_cast<char>('a' + key));
                processes.back()->engine->read([&](SqlSession& s) {
                    const std::int64_t marker = s.integer("SELECT n FROM c WHERE k = ?1", {k});
                    s.each("SELECT n FROM t WHERE k = ?1 AND mark > ?2", {k, since[key]}, [&](const SqlRow& row) { seen.insert(row.integer(0)); });
                    since[key] = marker;
                });
            }
        };
        while (writing)
            readOnce();
        readOnce();
    });
    std::vector<std::thread> writers;
    std::set<std::int64_t> kept;
    for (int w = 0; w < 16; ++w) {
        for (int i = 0; i < 50; ++i)
            if ((w * 100 + i) % 10 != 0)
                kept.insert(w * 100 + i);
        writers.emplace_back([&, w] {
            auto& db = *processes[static_cast<size_t>(w) % processes.size()]->engine;
            const std::string k = w % 4 == 0 ? "a" : "b";
            for (int i = 0; i < 50; ++i) {
                const int n = w * 100 + i;
                try {
                    db.writeGrouped(k, [n, &k](SqlSession& s) {
                        s.once("UPDATE c SET n = n + 1 WHERE k = ?1", {k});
                        s.run("INSERT INTO t (n, k, mark) VALUES (?1, ?2, (SELECT n FROM c WHERE k = ?2))", {n, k});
                        if (n % 10 == 0)
                            throw std::runtime_error("refused");
                    });
                } catch (const std::runtime_error&) {
                }
            }
        });
    }
    for (auto& writer : writers)
        writer.join();
    writing = false;
    reader.join();
    EXPECT_EQ(seen, kept);
}

// Text and bytes come back as they went in, on either engine: UTF-8, empty text (not NULL),
// bytes with zeros in them, and large numbers.
TEST(BackendDatabase, ValuesComeBackAsTheyWentIn)
{
    TestStores test;
    auto stores = test.open();
    auto& db = *stores->engine;
    const std::string bytes("\xFF\xD8\x00\x01\\x'\"", 8);
    const std::string bytesType = db.name() == std::string("postgresql") ? "BYTEA" : "BLOB";
    db.write([&](SqlSession& s) {
        s.run("CREATE TABLE v (n BIGINT NOT NULL, t TEXT NOT NULL, b " + bytesType + ")");
        s.run("INSERT INTO v (n, t, b) VALUES (?1, ?2, ?3)", {std::int64_t {1} << 53, "宝宝 ' ? ?1", backend::SqlValue::blob(bytes)});
        s.run("INSERT INTO v (n, t, b) VALUES (?1, ?2, ?3)", {-1, std::string_view(), backend::SqlValue::null()});
    });
    int rows = 0;
    db.read([&](SqlSession& s) {
        s.each("SELECT n, t, b, CASE WHEN t = '' THEN 1 ELSE 0 END FROM v ORDER BY n DESC", {}, [&](const SqlRow& row) {
            if (rows++ == 0) {
                EXPECT_EQ(row.integer(0), std::int64_t {1} << 53);
                EXPECT_EQ(row.text(1), "宝宝 ' ? ?1");
                EXPECT_EQ(row.text(2), bytes);
            } else {
                EXPECT_EQ(row.integer(0), -1);
                EXPECT_EQ(row.integer(3), 1);
                EXPECT_EQ(row.text(2), "");
            }
        });
    });
    EXPECT_EQ(rows, 2);
}

// A statement the database refuses throws, on either engine, instead of reading as no rows;
// one that failed to prepare fails again the next time, and the connection serves on.
TEST(BackendDatabase, ABrokenStatementThrowsInsteadOfReadingNoRows)
{
    TestStores test;
    auto stores = test.open();
    auto& db = *stores->engine;
    createRows(db);
    writeRow(db, 1, "one");
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(db.read([](SqlSession& s) { s.integer("SELECT n FROM missing", {}); }), std::runtime_error);
        EXPECT_THROW(db.read([](SqlSession& s) { s.integer("SELECT abs(-9223372036854775807 - 1)", {}); }), std::runtime_error);
        EXPECT_THROW(writeRow(db, 1, "again"), std::runtime_error);
        EXPECT_THROW(db.write([](SqlSession& s) { s.run("DELETE FROM missing"); }), std::runtime_error);
    }
    EXPECT_EQ(rowCount(db), 1);
    writeRow(db, 2, "two");
    EXPECT_EQ(rowCount(db), 2);
}

// No commit folds the log into the file (the uploads waiting on the writer would wait for it
// too); the checkpointer does, once the log has grown, and every row stays readable.
TEST(BackendDatabase, TheLogIsFoldedBesideTheCommitsAndNothingIsLost)
{
    TempDir dir;
    const auto file = dir.path() / "backend.sqlite";
    backend::SqliteEngine db(file);
    createRows(db);
    {
        auto guard = db.holdWrites();
        backend::StoreStatement autocheckpoint(db.connection(), "PRAGMA wal_autocheckpoint");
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
    backend::SqliteEngine db(file);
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

}
