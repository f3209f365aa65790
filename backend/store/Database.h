#pragma once

#include "common/SqliteDatabase.h"

#include <filesystem>
#include <mutex>

namespace velnor::backend {

// The backend's own database (WAL) in its data folder. One connection serves every request
// thread; the mutex makes each store operation one uninterrupted unit.
class Database {
public:
    explicit Database(const std::filesystem::path& file);

    common::SqliteDatabase& connection() { return m_db; }
    std::unique_lock<std::mutex> lock() { return std::unique_lock(m_mutex); }

private:
    void createSchema();

    common::SqliteDatabase m_db;
    std::mutex m_mutex;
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
