/*
 * Opens, configures and closes one SQLite connection and runs SQL on it. A connection that fails
 * to open leaves m_db null and the reason in m_failure, and later calls check that handle before
 * they reach SQLite. Single statements run through a temporary SqliteStatement whose failure is
 * copied here, while scripts, the transaction commands among them, go straight to sqlite3_exec. A
 * later success does not clear m_failure, so it describes the latest call only when that call
 * returned false.
 */
#include "common/SqliteDatabase.h"

#include "common/PercentEncoding.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>

namespace velnor::common {

namespace {

// A read-only connection opens the shared-memory index only when its file exists.
void makeIndexFileIfMissing(const std::filesystem::path& file)
{
    const std::string index = file.string() + "-shm";
    // Without O_TRUNC an index that is already there, perhaps in use by another connection, keeps
    // its content.
    const int fd = ::open(index.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

int openReadOnly(const std::filesystem::path& file, sqlite3** db, const SqliteOptions& options)
{
    // Checked first, or a missing database would get a stray "-shm" file beside its path.
    if (!std::filesystem::is_regular_file(file))
        return SQLITE_CANTOPEN;
    makeIndexFileIfMissing(file);
    // The path is escaped because a '?' or '#' in it would end the file part of the URI: "a?b.db"
    // goes in as "a%3Fb.db".
    const std::string uri = "file:" + percent::encode(std::filesystem::absolute(file).string(), { .alsoKeep = "/" }) + "?mode=ro&readonly_shm=1";
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | (options.oneThread ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX);
    return sqlite3_open_v2(uri.c_str(), db, flags, nullptr);
}

}

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file, SqliteOptions options)
{
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (options.create ? SQLITE_OPEN_CREATE : 0)
        | (options.oneThread ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX);
    const int result = options.readOnly ? openReadOnly(file, &db, options) : sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    if (result != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close. db is still
        // null when openReadOnly() found no file; the text then comes from the result code, and
        // closing null does nothing.
        m_failure = { result, "cannot open database: " + std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(result)) };
        sqlite3_close(db);
        return;
    }
    m_db = db;
    sqlite3_busy_timeout(m_db, busyTimeoutMilliseconds);
    if (options.checkpointOnRequest) {
        // The size limit has no call of its own; the other two settings are calls rather
        // than parsed pragmas.
        sqlite3_wal_autocheckpoint(m_db, 0);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_exec(m_db, "PRAGMA journal_size_limit=4194304", nullptr, nullptr, nullptr);
    }
}

SqliteDatabase::~SqliteDatabase()
{
    close();
}

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
    , m_failure(std::move(other.m_failure))
{
}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept
{
    if (this != &other) {
        // The connection held so far is closed first, since overwriting its handle would leak it.
        close();
        m_db = std::exchange(other.m_db, nullptr);
        m_failure = std::move(other.m_failure);
    }
    return *this;
}

bool SqliteDatabase::execute(std::string_view sql, std::initializer_list<SqliteValue> values) const
{
    SqliteStatement statement = prepare(sql);
    statement.bindAll(values);
    if (statement.execute())
        return true;
    m_failure = statement.failure();
    return false;
}

bool SqliteDatabase::executeScript(std::string_view sql) const
{
    if (!m_db) {
        // A failure to open is kept as the real cause; the general text is for a connection that
        // has no failure recorded.
        if (!m_failure.code)
            m_failure = { SQLITE_CANTOPEN, "the database is not open" };
        return false;
    }
    char* error = nullptr;
    const std::string text(sql);
    const int result = sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &error);
    // The text is copied into m_failure before sqlite3_free() releases it below.
    if (result != SQLITE_OK)
        m_failure = { sqlite3_extended_errcode(m_db), error ? error : sqlite3_errstr(result) };
    sqlite3_free(error);
    return result == SQLITE_OK;
}

void SqliteDatabase::rollback() const
{
    // SQLite ends the transaction itself after some errors, such as a full disk, and a ROLLBACK
    // would then fail. Calling sqlite3_exec directly leaves m_failure as it was.
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::int64_t SqliteDatabase::lastInsertRowid() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int SqliteDatabase::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

void SqliteDatabase::close()
{
    if (!m_db)
        return;
    // Statements are owned by their SqliteStatement objects; close_v2 defers the close
    // until the last of them is finalized instead of failing.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

}
