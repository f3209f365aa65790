#pragma once

#include "app/model/core/SqliteStatement.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string_view>

struct sqlite3;

// One connection to a database file, open for the length of one operation and closed when
// destroyed. Every operation opens its own; none is shared between threads.
//
// Each connection waits for a lock held by another connection (an upload thread) for up to
// the busy timeout instead of failing, so a user's change is never lost to a held lock.
// Automatic checkpoints are off on every connection: the write-ahead log is folded into the
// file only by Database::checkpoint(), which the main thread runs at known moments.
//
// The file is opened read-write but never created: a missing file fails to open rather than
// leaving an empty database behind.
//
// Access::ReadOnly reads without writing a byte on the disk, for a disk with no room left: a
// read-write connection must grow the log's shared-memory index beside the file before its
// first read, which a full disk refuses. This one keeps that index in its own memory (it
// needs only an index file to exist; an empty one is made when there is none) and every
// write on it fails as for a read-only file.
class SqliteDatabase {
public:
    static constexpr int busyTimeoutMilliseconds = 10000;
    enum class Access { ReadWrite, ReadOnly };

    SqliteDatabase() = default;
    explicit SqliteDatabase(const std::filesystem::path& path, Access access = Access::ReadWrite);
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    bool isOpen() const { return m_db != nullptr; }

    SqliteStatement prepare(std::string_view sql) const { return SqliteStatement(m_db, sql); }
    // Runs one statement with its values bound; true when it ran to completion.
    bool execute(std::string_view sql, std::initializer_list<SqliteValue> values = {}) const;
    // Runs a script of statements that take no values (schema statements, pragmas).
    bool executeScript(const char* sql) const;

    // Write transactions take the write lock at once (waiting up to the busy timeout), so
    // they never fail half-way because another connection started writing first.
    bool beginImmediate() const { return executeScript("BEGIN IMMEDIATE"); }
    bool commit() const { return executeScript("COMMIT"); }
    void rollback() const;

    // The SQLite result code of the last execute or script that failed here (0 when none did);
    // kept across the rollback that follows a failed commit, so the cause can still be named.
    int lastFailure() const { return m_lastFailure; }

    std::int64_t lastInsertRowId() const;
    int changes() const;

    void close();
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    mutable int m_lastFailure = 0;
};
