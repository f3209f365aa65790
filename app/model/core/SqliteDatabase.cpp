#include "app/model/core/SqliteDatabase.h"

#include "common/Hex.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

// Every operation opens its own connection, and most of an open goes to reading the schema,
// which makes thousands of small allocations. SQLite counts each one under a global mutex;
// nothing here reads those counts, so counting is off. It has to be set before SQLite starts,
// hence at load time, before main and before any thread can be using SQLite.
[[maybe_unused]] const bool allocationCountsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

// A file name as a URI's path: every byte but the unreserved ones and "/" as %XX.
std::string uriPath(const std::string& path)
{
    std::string out;
    for (unsigned char c : path) {
        const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (letterOrDigit || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        velnor::common::hex::appendByte(out, c, velnor::common::hex::Case::Upper);
    }
    return out;
}

// A read-only connection opens the shared-memory index only when its file exists.
void makeIndexFileIfMissing(const std::filesystem::path& path)
{
    const std::string index = path.string() + "-shm";
    const int fd = ::open(index.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

}

SqliteDatabase::SqliteDatabase(const std::filesystem::path& path, Access access)
{
    sqlite3* db = nullptr;
    int result = SQLITE_CANTOPEN;
    if (access == Access::ReadOnly) {
        if (!std::filesystem::is_regular_file(path))
            return;
        makeIndexFileIfMissing(path);
        const std::string uri = "file:" + uriPath(std::filesystem::absolute(path).string()) + "?mode=ro&readonly_shm=1";
        result = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    } else {
        result = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    if (result != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    m_db = db;
    sqlite3_busy_timeout(m_db, busyTimeoutMilliseconds);
    // No checkpoint when a commit fills the log nor when the last connection closes:
    // Database::checkpoint() is the only place that folds the log into the file. The size
    // limit lets the log shrink back after a checkpoint instead of keeping its peak size; it
    // has no call of its own, the other two settings are calls rather than parsed pragmas.
    sqlite3_wal_autocheckpoint(m_db, 0);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(m_db, "PRAGMA journal_size_limit=4194304", nullptr, nullptr, nullptr);
}

SqliteDatabase::~SqliteDatabase()
{
    close();
}

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
    , m_lastFailure(other.m_lastFailure)
{
}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept
{
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
        m_lastFailure = other.m_lastFailure;
    }
    return *this;
}

bool SqliteDatabase::execute(std::string_view sql, std::initializer_list<SqliteValue> values) const
{
    SqliteStatement statement = prepare(sql);
    statement.bindAll(values);
    if (statement.execute())
        return true;
    if (m_db)
        m_lastFailure = sqlite3_errcode(m_db);
    return false;
}

bool SqliteDatabase::executeScript(const char* sql) const
{
    if (!m_db)
        return false;
    const int result = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        m_lastFailure = result;
    return result == SQLITE_OK;
}

void SqliteDatabase::rollback() const
{
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::int64_t SqliteDatabase::lastInsertRowId() const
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
