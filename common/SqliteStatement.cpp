/*
 * Wraps one prepared statement: bind values, step through the rows, and read columns while a row
 * is current. Failed prepares, binds and steps throw with the connection's latest message, so the
 * connection must outlive this object. Call reset before binding for another execution.
 */
#include "common/SqliteStatement.h"

#include "common/SqliteDatabase.h"

#include <sqlite3.h>

#include <stdexcept>

namespace velnor::common {

SqliteStatement::SqliteStatement(const SqliteDatabase& db, std::string_view sql)
    : m_db(db.handle())
{
    check(sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr));
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::check(int rc) const
{
    if (rc != SQLITE_OK)
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(m_db));
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away after the
    // call.
    check(sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value)
{
    check(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, std::string_view bytes)
{
    check(sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
    return *this;
}

bool SqliteStatement::step()
{
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(m_db));
}

void SqliteStatement::run()
{
    // Any rows are stepped over and dropped.
    while (step()) {
    }
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_stmt);
    // sqlite3_reset keeps the old bindings; clearing them makes a parameter left unbound NULL
    // instead of last time's value.
    sqlite3_clear_bindings(m_stmt);
}

std::string SqliteStatement::text(int column) const
{
    // Reading by pointer and length keeps embedded zero bytes. The pointer is null for NULL and
    // for an empty blob.
    const void* data = sqlite3_column_blob(m_stmt, column);
    int size = sqlite3_column_bytes(m_stmt, column);
    if (!data || size <= 0)
        return {};
    return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

std::int64_t SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

}
