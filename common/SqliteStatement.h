#pragma once

#include "common/SqliteFailure.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace velnor::common {

class SqliteDatabase;

// A value bound to a statement parameter.
using SqliteValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

// One prepared statement. Values always go in as bound parameters, never into the SQL text.
// Finalized when destroyed.
//
// Nothing here throws: a failure is returned, and the statement keeps it. A statement that
// failed to prepare (or to bind) stays usable, but every step of it returns false and
// failed() says why; a step that fails returns false the same way. So `false` from step()
// means "no row", and failed() tells "done" from "broken": a caller that reads rows checks
// failed() before it takes what it read for the whole table.
//
// Returned rather than thrown because the app's operations must not throw and already pass
// on returned outcomes (execute(), commit() and the like are bools it reports): it turns a
// failure into its stated default and logs it (Database::readFailed). The backend wants a
// failed statement to fail its request, so its store throws what is returned here
// (backend/store/StoreStatement.h).
class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(const SqliteDatabase& db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Whether the statement was prepared.
    bool isValid() const { return m_stmt != nullptr; }
    // Whether preparing, a bind or the last step failed; failure() names it.
    bool failed() const { return m_failure.code != 0; }
    const SqliteFailure& failure() const { return m_failure; }

    // Parameters count from 1, as in SQLite. Text is bound as UTF-8 and copied.
    SqliteStatement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
    SqliteStatement& bind(int index, std::string_view text);
    SqliteStatement& bind(int index, const char* text) { return bind(index, std::string_view(text ? text : "")); }
    // Binds text without a copy: it must stay as it is until the statement has run (the bulk
    // inserts of a download, where the copy costs as much as the parse).
    SqliteStatement& bindBorrowed(int index, std::string_view text);
    SqliteStatement& bindBlob(int index, std::string_view bytes);
    SqliteStatement& bind(int index, std::int64_t number);
    SqliteStatement& bind(int index, int number) { return bind(index, static_cast<std::int64_t>(number)); }
    SqliteStatement& bind(int index, double number);
    SqliteStatement& bindNull(int index);
    SqliteStatement& bind(int index, const SqliteValue& value);
    // Binds the values to parameters 1, 2, ... in order.
    SqliteStatement& bindAll(std::initializer_list<SqliteValue> values);

    // Steps once; true while a row is available, false when done or failed (see failed()).
    bool step();
    // Steps until the statement is done; true when it ran to completion.
    bool execute();
    // Makes the statement ready to run again and forgets a failed step; bindings are kept.
    void reset();
    // Sets every parameter back to NULL.
    void clearBindings();

    int columnCount() const;
    // Column text (or blob bytes); NULL and a missing column read as the empty string.
    std::string text(int column) const;
    // The same without a copy: valid until the next step, reset or column read of the row.
    std::string_view textView(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    bool isNull(int column) const;

private:
    void finalize();
    void note(int result);
    bool hasColumn(int column) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    int m_lastResult = 0;
    SqliteFailure m_failure;
    // A prepare failure stays; a failed bind or step is forgotten by reset().
    bool m_prepareFailed = false;
};

}
