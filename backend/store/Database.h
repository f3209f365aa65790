#pragma once

#include "common/SqliteDatabase.h"
#include "common/SqliteStatement.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace velnor::backend {

// The backend's own database (WAL) in its data folder. One connection serves every request
// thread; the mutex makes each store operation one uninterrupted unit.
class Database {
public:
    explicit Database(const std::filesystem::path& file);

    common::SqliteDatabase& connection() { return m_db; }
    std::unique_lock<std::mutex> lock() { return std::unique_lock(m_mutex); }
    // A statement of the busiest requests, prepared once; used with the lock held, through
    // CachedStatement, which resets it after use.
    common::SqliteStatement& prepared(const std::string& sql);

private:
    void createSchema();

    common::SqliteDatabase m_db;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::unique_ptr<common::SqliteStatement>> m_prepared;
};

// One use of a prepared statement; resetting it at the end ends its read, so no statement
// keeps a transaction open between requests.
class CachedStatement {
public:
    CachedStatement(Database& db, const std::string& sql) : m_statement(db.prepared(sql)) {}
    ~CachedStatement() { m_statement.reset(); }
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    common::SqliteStatement* operator->() { return &m_statement; }
    common::SqliteStatement& operator*() { return m_statement; }

private:
    common::SqliteStatement& m_statement;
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
