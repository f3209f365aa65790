#pragma once

#include "common/SqliteFailure.h"
#include "common/SqliteStatement.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string_view>

struct sqlite3;

namespace velnor::common {

// How a connection is opened.
struct SqliteOptions {
    // Makes the file when it is missing; without it a missing file fails to open rather than
    // leaving an empty database behind.
    bool create = true;
    // The connection is used by one thread at a time, so SQLite's own locking is left out.
    bool oneThread = false;
    // The write-ahead log is folded into the file only when asked (sqlite3_wal_checkpoint):
    // never when a commit fills it nor when the last connection closes. It shrinks back to a
    // few megabytes after a fold instead of keeping its peak size.
    bool checkpointOnRequest = false;
    // Reads without writing a byte on the disk, for a disk with no room left: the file must
    // exist, no log or index is made but the index's empty file when it is missing (SQLite
    // needs one to read a log), and every change fails.
    bool readOnly = false;
};

// One SQLite connection, closed when destroyed. Each waits for a lock held by another
// connection for up to the busy timeout instead of failing at once.
//
// Nothing here throws, as with SqliteStatement: a connection that failed to open is closed
// (isOpen() false, failure() says why), and every statement prepared on it is a failed one;
// execute() and executeScript() return whether they ran, and the connection keeps the
// failure of the last one that did not.
class SqliteDatabase {
public:
    static constexpr int busyTimeoutMilliseconds = 10000;

    SqliteDatabase() = default;
    explicit SqliteDatabase(const std::filesystem::path& file, SqliteOptions options = {});
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    bool isOpen() const { return m_db != nullptr; }
    // Why opening, or the last execute or script that failed here, failed (code 0 when
    // nothing did); kept across the rollback that follows a failed commit, so the cause can
    // still be named.
    const SqliteFailure& failure() const { return m_failure; }
    int lastFailure() const { return m_failure.code; }

    SqliteStatement prepare(std::string_view sql) const { return SqliteStatement(*this, sql); }
    // Runs one statement with its values bound; true when it ran to completion.
    bool execute(std::string_view sql, std::initializer_list<SqliteValue> values = {}) const;
    // Runs a script of statements that take no values (schema statements, pragmas).
    bool executeScript(std::string_view sql) const;

    // Write transactions take the write lock at once (waiting up to the busy timeout), so
    // they never fail half-way because another connection started writing first.
    bool beginImmediate() const { return executeScript("BEGIN IMMEDIATE"); }
    bool commit() const { return executeScript("COMMIT"); }
    // Rolls back the open transaction, if there is one.
    void rollback() const;

    std::int64_t lastInsertRowid() const;
    int changes() const;

    void close();
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    mutable SqliteFailure m_failure;
};

}
