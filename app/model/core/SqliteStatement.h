#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

// A value bound to a statement parameter.
using SqliteValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

// One prepared statement. Values always go in as bound parameters, never into the SQL text.
// A statement that failed to prepare is still usable: binding does nothing and stepping
// yields no rows, so a caller behaves as if the table were empty. Finalized when destroyed.
class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }

    // Parameters count from 1, as in SQLite. Text is bound as UTF-8.
    SqliteStatement& bind(int index, const std::string& text);
    // Binds text without a copy: it must stay as it is until the statement has run (the bulk
    // inserts of a download, where the copy costs as much as the parse).
    SqliteStatement& bindBorrowed(int index, std::string_view text);
    SqliteStatement& bind(int index, const char* text) { return bind(index, std::string(text ? text : "")); }
    SqliteStatement& bind(int index, std::int64_t number);
    SqliteStatement& bind(int index, int number) { return bind(index, static_cast<std::int64_t>(number)); }
    SqliteStatement& bind(int index, double number);
    SqliteStatement& bindNull(int index);
    SqliteStatement& bind(int index, const SqliteValue& value);
    // Binds the values to parameters 1, 2, ... in order.
    SqliteStatement& bindAll(std::initializer_list<SqliteValue> values);

    // Steps once; true while a row is available.
    bool step();
    // Steps until the statement is done; true when it ran to completion.
    bool execute();
    // Makes the statement ready to run again; bindings are kept.
    void reset();

    int columnCount() const;
    // Column text as UTF-8; NULL (and a missing column) reads as the empty string.
    std::string text(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    bool isNull(int column) const;

    // The SQLite result code of the last step (SQLITE_ROW, SQLITE_DONE, an error code).
    int lastResult() const { return m_lastResult; }

private:
    void finalize();

    sqlite3_stmt* m_stmt = nullptr;
    int m_lastResult = 0;
};
