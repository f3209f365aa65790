/*
 * Owns one SQLite handle from opening to closing and turns failed opens and scripts into
 * exceptions.
 */
#include "common/SqliteDatabase.h"

#include <sqlite3.h>

#include <stdexcept>

namespace velnor::common {

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file)
{
    int rc = sqlite3_open_v2(file.c_str(), &m_db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually leaves a handle even after a failed open. It is closed here, after its
        // message is copied, because a throwing constructor never reaches the destructor.
        std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw std::runtime_error("cannot open database: " + message);
    }
    sqlite3_busy_timeout(m_db, 10000);
}

SqliteDatabase::~SqliteDatabase()
{
    sqlite3_close_v2(m_db);
}

void SqliteDatabase::exec(std::string_view sql)
{
    char* error = nullptr;
    // sqlite3_exec needs a terminated string, which a string_view may not be.
    std::string text(sql);
    if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + message);
    }
}

long long SqliteDatabase::lastInsertRowid() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int SqliteDatabase::changes() const
{
    return sqlite3_changes(m_db);
}

}
