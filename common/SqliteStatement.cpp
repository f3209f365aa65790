/*
 * Wraps one prepared statement from prepare through bind, step and column reads to finalize.
 * Failures from SQLite calls pass through note(), which keeps the first one; from then on step()
 * refuses to run until reset() clears it. This lets a caller chain binds without checking each and
 * look at the outcome once, after step() or execute(). With no prepared statement the binds do
 * nothing and the column reads give empty values.
 */
#include "common/SqliteStatement.h"

#include "common/SqliteDatabase.h"

#include <sqlite3.h>

#include <type_traits>
#include <utility>

namespace velnor::common {

SqliteStatement::SqliteStatement(const SqliteDatabase& db, std::string_view sql)
    : m_db(db.handle())
{
    if (!m_db) {
        m_failure = db.failure().code ? db.failure() : SqliteFailure { SQLITE_CANTOPEN, "the database is not open" };
        m_prepareFailed = true;
        return;
    }
    // The size is passed, so the view needs no terminator. Only the first statement of the text is
    // compiled. Empty text gives SQLITE_OK and no statement, which step() later reports as
    // SQLITE_MISUSE.
    const int result = sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr);
    if (result != SQLITE_OK) {
        note(result);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        m_prepareFailed = true;
    }
}

SqliteStatement::~SqliteStatement()
{
    finalize();
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
    , m_stmt(std::exchange(other.m_stmt, nullptr))
    , m_lastResult(other.m_lastResult)
    , m_failure(std::move(other.m_failure))
    , m_prepareFailed(other.m_prepareFailed)
{
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    if (this != &other) {
        finalize();
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_lastResult = other.m_lastResult;
        m_failure = std::move(other.m_failure);
        m_prepareFailed = other.m_prepareFailed;
    }
    return *this;
}

void SqliteStatement::finalize()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
}

void SqliteStatement::note(int result)
{
    // The first failure is the cause; later ones are often only its consequences and must not
    // replace it.
    if (result == SQLITE_OK || failed())
        return;
    // The connection's message is only its last one: the extended code stays with the
    // statement, where the caller looks.
    m_failure = { m_db ? sqlite3_extended_errcode(m_db) : result, m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(result) };
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY. When the two differ, the connection's error is about another call,
    // so the result's own text is used.
    if ((m_failure.code & 0xff) != (result & 0xff))
        m_failure = { result, sqlite3_errstr(result) };
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text)
{
    // A view whose data pointer is null is bound as NULL, not as empty text.
    if (m_stmt)
        note(sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
}

SqliteStatement& SqliteStatement::bindBorrowed(int index, std::string_view text)
{
    // SQLite keeps only the pointer, and reset() keeps the binding, so the text must also outlive
    // any rerun made before the parameter is bound again or cleared.
    if (m_stmt)
        note(sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC));
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, std::string_view bytes)
{
    if (m_stmt)
        note(sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t number)
{
    if (m_stmt)
        note(sqlite3_bind_int64(m_stmt, index, number));
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, double number)
{
    if (m_stmt)
        note(sqlite3_bind_double(m_stmt, index, number));
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index)
{
    if (m_stmt)
        note(sqlite3_bind_null(m_stmt, index));
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, const SqliteValue& value)
{
    // A null has no bind overload of its own and goes to bindNull(). The other alternatives match
    // an overload exactly, so the call does not come back to this one.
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
    int index = 1;
    // One value too many gives SQLITE_RANGE, which makes step() refuse to run. With too few, the
    // remaining parameters keep what they had, NULL at first.
    for (const auto& value : values)
        bind(index++, value);
    return *this;
}

bool SqliteStatement::step()
{
    if (!m_stmt) {
        if (!failed())
            m_failure = { SQLITE_MISUSE, "no statement" };
        return false;
    }
    // A statement whose bind failed would run with a parameter missing.
    if (failed())
        return false;
    m_lastResult = sqlite3_step(m_stmt);
    if (m_lastResult == SQLITE_ROW)
        return true;
    if (m_lastResult != SQLITE_DONE)
        note(m_lastResult);
    return false;
}

bool SqliteStatement::execute()
{
    // Rows are stepped over and dropped; the loop ends at SQLITE_DONE or at a failure.
    while (step()) {
    }
    return !failed() && m_lastResult == SQLITE_DONE;
}

void SqliteStatement::reset()
{
    if (!m_stmt)
        return;
    // The result is ignored because it only repeats the error of the last step, which note() has
    // already kept.
    sqlite3_reset(m_stmt);
    if (!m_prepareFailed)
        m_failure = {};
}

void SqliteStatement::clearBindings()
{
    if (m_stmt)
        sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

bool SqliteStatement::hasColumn(int column) const
{
    // SQLite leaves a read of a column out of range undefined, so the index is checked here.
    return m_stmt && column >= 0 && column < sqlite3_column_count(m_stmt);
}

std::string SqliteStatement::text(int column) const
{
    return std::string(textView(column));
}

std::string_view SqliteStatement::textView(int column) const
{
    if (!hasColumn(column))
        return {};
    // The blob form gives text and blob values alike, with no terminator added.
    const void* data = sqlite3_column_blob(m_stmt, column);
    // Asked for after the pointer, because fetching the blob may convert the value and so settle
    // its length: the integer 42 becomes the two bytes "42".
    const int size = sqlite3_column_bytes(m_stmt, column);
    if (!data || size <= 0)
        return {};
    return { static_cast<const char*>(data), static_cast<std::size_t>(size) };
}

std::int64_t SqliteStatement::integer(int column) const
{
    // SQLite converts other types, so the text "12abc" reads as 12. NULL reads as 0, which only
    // isNull() tells from a stored 0.
    return hasColumn(column) ? sqlite3_column_int64(m_stmt, column) : 0;
}

double SqliteStatement::real(int column) const
{
    return hasColumn(column) ? sqlite3_column_double(m_stmt, column) : 0;
}

bool SqliteStatement::isNull(int column) const
{
    return !hasColumn(column) || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

}
