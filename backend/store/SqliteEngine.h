#pragma once

#include "backend/store/Checkpointer.h"
#include "backend/store/StoreEngine.h"
#include "backend/store/StoreStatement.h"
#include "backend/store/WriteGroups.h"
#include "common/SqliteDatabase.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace velnor::backend {

// One SQLite connection as the stores see it, with each statement prepared the first time
// its text is seen. Its statements are StoreStatements: a failure SQLite reports throws.
class SqliteSession final : public SqlSession {
public:
    // Throws when the file cannot be opened.
    explicit SqliteSession(const std::filesystem::path& file, common::SqliteOptions options = {});
    common::SqliteDatabase& connection() { return m_db; }

private:
    std::int64_t execute(std::string_view sql, SqlValues values, const RowVisitor* visit) override;
    StoreStatement& prepared(std::string_view sql);

    common::SqliteDatabase m_db;
    std::unordered_map<std::string, std::unique_ptr<StoreStatement>, SqlTextHash, std::equal_to<>> m_prepared;
};

// The backend's database as one SQLite file (WAL) in its data folder; for one process.
// - One writing connection; the mutex makes each store operation on it one uninterrupted unit.
// - Reads take a connection of their own from a small pool: WAL lets them run beside each other
//   and beside the writer, each on the last committed state.
// - Grouped writes: one committer thread takes every write waiting into one transaction; should
//   one of them fail, the group runs again with each write in its own savepoint, so that each
//   still fails or succeeds alone.
// - The log is folded into the file by a checkpointer thread, never inside a commit.
class SqliteEngine final : public StoreEngine {
public:
    explicit SqliteEngine(const std::filesystem::path& file);
    ~SqliteEngine() override;

    void write(const Work& work) override;
    void writeGrouped(std::string_view key, const Work& work) override;
    void read(const Work& work) override;
    std::unique_lock<std::mutex> holdWrites() override { return std::unique_lock(m_mutex); }
    std::string nextId(const std::string& table) const override;
    const char* name() const override { return "sqlite"; }

    // The writing connection, for what only SQLite has (its pragmas); used with holdWrites().
    common::SqliteDatabase& connection() { return m_writer.connection(); }

private:
    // The page cache of each reading connection.
    static constexpr int kReaderCacheKibibytes = 256;

    void bringSchemaUpToDate();
    std::unique_ptr<SqliteSession> openReader() const;
    void commitGroup(const std::vector<WriteGroups::Pending*>& group);
    // One try at the group in one transaction; false when a write failed and undid it all.
    bool tryGroup(const std::vector<WriteGroups::Pending*>& group, bool eachInSavepoint);

    std::filesystem::path m_file;
    SqliteSession m_writer;
    std::mutex m_mutex;

    std::mutex m_readersMutex;
    std::vector<std::unique_ptr<SqliteSession>> m_idleReaders;

    std::unique_ptr<Checkpointer> m_checkpointer;
    WriteGroups m_groups;
};

}
