#pragma once

#include "backend/store/Checkpointer.h"
#include "backend/store/StoreStatement.h"
#include "common/SqliteDatabase.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace velnor::backend {

class ReadConnection;

// The backend's own database (WAL) in its data folder.
// - One writing connection; the mutex makes each store operation on it one uninterrupted unit.
// - Reads of the busiest requests (the account of a data request, a download) take a
//   connection of their own from a small pool: WAL lets them run beside each other and beside
//   the writer, each on the last committed state.
// - Uploads write through writeGrouped: a committer thread takes every write waiting into one
//   transaction, one commit for many requests, and goes straight on with those that arrived
//   meanwhile; each write still fails or succeeds alone.
// - The log is folded into the file by a checkpointer thread, never inside a commit.
class Database {
public:
    explicit Database(const std::filesystem::path& file);
    ~Database();

    // A connection for reads, back in the pool when the lease ends.
    ReadConnection read();
    // Runs `work` on the writing connection inside a transaction shared with the writes that
    // arrived meanwhile; returns once that transaction is committed. An exception of `work`
    // undoes its own changes only and comes back to its caller.
    void writeGrouped(const std::function<void(common::SqliteDatabase&)>& work);

    common::SqliteDatabase& connection() { return m_db; }
    std::unique_lock<std::mutex> lock() { return std::unique_lock(m_mutex); }
    // A statement of the busiest requests, prepared once; used with the lock held, through
    // CachedStatement, which resets it after use.
    StoreStatement& prepared(const std::string& sql);

    // A reading connection with its own prepared statements.
    struct Reader {
        explicit Reader(const std::filesystem::path& file);
        common::SqliteDatabase db;
        std::unordered_map<std::string, std::unique_ptr<StoreStatement>> prepared;
    };

private:
    friend class ReadConnection;
    struct PendingWrite {
        const std::function<void(common::SqliteDatabase&)>* work;
        bool done = false;
        std::exception_ptr error;
        // Its writer waits on this alone, so a commit wakes only the writes it carried.
        std::condition_variable finished;
    };

    void createSchema();
    void giveBack(std::unique_ptr<Reader> reader);
    void commitLoop();
    void commitGroup(const std::vector<PendingWrite*>& group);
    void runCached(const std::string& sql);

    std::filesystem::path m_file;
    common::SqliteDatabase m_db;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::unique_ptr<StoreStatement>> m_prepared;

    std::mutex m_readersMutex;
    std::vector<std::unique_ptr<Reader>> m_idleReaders;

    std::mutex m_groupMutex;
    std::condition_variable m_writesArrived;
    std::deque<PendingWrite*> m_pendingWrites;
    bool m_stopping = false;
    std::thread m_committer;

    std::unique_ptr<Checkpointer> m_checkpointer;
};

// A lease of a reading connection (see Database::read).
class ReadConnection {
public:
    ReadConnection(Database& owner, std::unique_ptr<Database::Reader> reader);
    ~ReadConnection();
    ReadConnection(ReadConnection&&) = default;
    ReadConnection(const ReadConnection&) = delete;
    ReadConnection& operator=(const ReadConnection&) = delete;

    common::SqliteDatabase& connection() { return m_reader->db; }
    // A statement prepared once per connection; reset it after use (CachedStatement does).
    StoreStatement& prepared(const std::string& sql);

private:
    Database* m_owner;
    std::unique_ptr<Database::Reader> m_reader;
};

// One use of a prepared statement; resetting it at the end ends its read, so no statement
// keeps a transaction open between requests.
class CachedStatement {
public:
    CachedStatement(Database& db, const std::string& sql) : m_statement(db.prepared(sql)) {}
    CachedStatement(ReadConnection& reader, const std::string& sql) : m_statement(reader.prepared(sql)) {}
    ~CachedStatement() { m_statement.reset(); }
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    StoreStatement* operator->() { return &m_statement; }
    StoreStatement& operator*() { return m_statement; }

private:
    StoreStatement& m_statement;
};

// Runs a block inside BEGIN IMMEDIATE ... COMMIT, rolling back when it throws.
class Transaction {
public:
    explicit Transaction(common::SqliteDatabase& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    common::SqliteDatabase& m_db;
    bool m_done = false;
};

}
