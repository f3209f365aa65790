/*
 * Owns one prepared SQLite statement and gives typed access to its parameters and columns. A
 * caller binds values, then either calls step() and reads the columns of each row, or calls
 * execute() to run it to the end. m_stmt is null after a failed prepare or a move; the methods
 * then do nothing or return false, zero or an empty value, with isNull() returning true. Callers
 * can therefore chain calls and check only the final result.
 */
#include "app/model/core/SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql)
{
    if (!db)
        return;
    // The length is passed along, so sql need not end in a zero byte.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

SqliteStatement::~SqliteStatement()
{
    finalize();
}

// The source is left with a null handle, so its destructor does not finalize the statement a
// second time.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr))
    , m_lastResult(other.m_lastResult)
{
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    if (this != &other) {
        finalize();
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_lastResult = other.m_lastResult;
    }
    return *this;
}

void SqliteStatement::finalize()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
}

// SQLITE_TRANSIENT makes SQLite copy the text before returning, so a temporary string may be
// passed.
SqliteStatement& SqliteStatement::bind(int index, const std::string& text)
{
    if (m_stmt)
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

// SQLITE_STATIC makes no copy: the text must stay alive and unchanged until the parameter is bound
// again or the statement is finalized.
SqliteStatement& SqliteStatement::bindBorrowed(int index, std::string_view text)
{
    if (m_stmt)
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t number)
{
    if (m_stmt)
        sqlite3_bind_int64(m_stmt, index, number);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, double number)
{
    if (m_stmt)
        sqlite3_bind_double(m_stmt, index, number);
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index)
{
    if (m_stmt)
        sqlite3_bind_null(m_stmt, index);
    return *this;
}

// Null has its own branch; any other alternative goes to the bind() overload for its type.
SqliteStatement& SqliteStatement::bind(int index, const SqliteValue& value)
{
    std::visit([&](const auto& v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::nullptr_t>)
            bindNull(index);
        else
            bind(index, v);
    },
        value);
    return *this;
}

SqliteStatement& SqliteStatement::bindAll(std::initializer_list<SqliteValue> values)
{
    // SQLite numbers parameters from 1, so { a, b } fills ?1 and ?2.
    int index = 1;
    for (const auto& value : values)
        bind(index++, value);
    return *this;
}

// False means either the end of the rows or an error; m_lastResult keeps the code that tells them
// apart.
bool SqliteStatement::step()
{
    if (!m_stmt)
        return false;
    m_lastResult = sqlite3_step(m_stmt);
    return m_lastResult == SQLITE_ROW;
}

bool SqliteStatement::execute()
{
    if (!m_stmt)
        return false;
    // Rows are stepped over unread, since the statement is finished only once SQLITE_DONE comes
    // back.
    while (step()) {
    }
    return m_lastResult == SQLITE_DONE;
}

void SqliteStatement::reset()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
}

int SqliteStatement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

std::string SqliteStatement::text(int column) const
{
    if (!m_stmt || column < 0 || column >= columnCount())
        return {};
    const unsigned char* value = sqlite3_column_text(m_stmt, column);
    // Asked for after sqlite3_column_text(), which may convert the value, so that the size is that
    // of the converted text.
    int size = sqlite3_column_bytes(m_stmt, column);
    if (!value)
        return {};
    return std::string(reinterpret_cast<const char*>(value), static_cast<std::size_t>(size));
}

std::int64_t SqliteStatement::integer(int column) const
{
    if (!m_stmt || column < 0 || column >= columnCount())
        return 0;
    return sqlite3_column_int64(m_stmt, column);
}

double SqliteStatement::real(int column) const
{
    if (!m_stmt || column < 0 || column >= columnCount())
        return 0;
    return sqlite3_column_double(m_stmt, column);
}

bool SqliteStatement::isNull(int column) const
{
    if (!m_stmt || column < 0 || column >= columnCount())
        return true;
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}
