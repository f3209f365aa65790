#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velnor::backend {

// A value bound to a statement's parameter. It only looks at the caller's text or bytes,
// which must outlive the statement's run.
struct SqlValue {
    enum class Kind { Null, Integer, Text, Blob };

    SqlValue(std::int64_t value) : kind(Kind::Integer), integer(value) {}
    SqlValue(int value) : kind(Kind::Integer), integer(value) {}
    // An empty view that points nowhere is still empty text, not NULL.
    SqlValue(std::string_view value) : kind(Kind::Text), text(value.data() ? value : std::string_view("")) {}
    SqlValue(const std::string& value) : kind(Kind::Text), text(value) {}
    SqlValue(const char* value) : kind(Kind::Text), text(value) {}
    static SqlValue blob(std::string_view bytes)
    {
        SqlValue value(bytes);
        value.kind = Kind::Blob;
        return value;
    }
    static SqlValue null()
    {
        SqlValue value(0);
        value.kind = Kind::Null;
        return value;
    }

    Kind kind;
    std::int64_t integer = 0;
    std::string_view text;
};

using SqlValues = std::span<const SqlValue>;

// Hashes a statement's text as std::string and std::string_view alike, so that a map of
// prepared statements is searched without a copy of the text.
struct SqlTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view sql) const { return std::hash<std::string_view>()(sql); }
};

// A statement with copies of its values, to run later.
struct HeldStatement {
    HeldStatement(std::string_view sql, SqlValues values);
    // Whether it is this text with these values.
    bool is(std::string_view text, SqlValues values) const;

    std::string sql;
    std::vector<SqlValue::Kind> kinds;
    std::vector<std::int64_t> integers;
    std::vector<std::string> texts;
};

// One row of a result. Columns are numbered from 0; NULL reads as empty text or 0.
class SqlRow {
public:
    virtual std::string text(int column) const = 0;
    virtual std::int64_t integer(int column) const = 0;

protected:
    ~SqlRow() = default;
};

// A failure the database reported, with its SQLSTATE code when the engine gives one.
class SqlError : public std::runtime_error {
public:
    SqlError(const std::string& message, std::string state = {}) : std::runtime_error(message), m_state(std::move(state)) {}
    const std::string& state() const { return m_state; }
    // A deadlock or a serialization failure: the transaction may be run again as it was.
    bool retryable() const { return m_state == "40001" || m_state == "40P01"; }

private:
    std::string m_state;
};

// A connection a store works on for one unit of work. Statements are written once for every
// engine: parameters as ?1, ?2 … and only SQL both engines read alike; each engine prepares a
// statement the first time it sees its text and keeps it for the connection's life. Values are
// always bound, never formatted into the text.
class SqlSession {
public:
    using RowVisitor = std::function<void(const SqlRow&)>;

    // Runs a statement; gives the number of rows it changed.
    std::int64_t run(std::string_view sql, std::initializer_list<SqlValue> values = {})
    {
        return execute(sql, SqlValues(values.begin(), values.size()), nullptr);
    }
    std::int64_t run(std::string_view sql, SqlValues values) { return execute(sql, values, nullptr); }
    // Runs a query and visits each row as it comes.
    void each(std::string_view sql, std::initializer_list<SqlValue> values, const RowVisitor& visit)
    {
        execute(sql, SqlValues(values.begin(), values.size()), &visit);
    }
    void each(std::string_view sql, SqlValues values, const RowVisitor& visit) { execute(sql, values, &visit); }
    // The first column of the first row as a number, or `otherwise` when there is no row.
    std::int64_t integer(std::string_view sql, std::initializer_list<SqlValue> values, std::int64_t otherwise = 0);
    // Whether the query gives a row at all.
    bool exists(std::string_view sql, std::initializer_list<SqlValue> values);

    // Runs the statement, unless this transaction ran it already (the same text with the same
    // values) for another of the writes that share it: for what those writes do once for all
    // of them, such as one step of a counter.
    void once(std::string_view sql, std::initializer_list<SqlValue> values);

    // For the engines, at the start of each transaction: whether `once` may leave out what the
    // transaction ran already. Only where its writes succeed or fail together, since a write
    // undone alone (its savepoint rolled back) undoes what it ran for the others too.
    void shareOnce(bool shared)
    {
        m_shareOnce = shared;
        m_ranOnce.clear();
    }
    // What `once` ran so far; forgetting what it ran after that point (a write left out).
    std::size_t ranOnce() const { return m_ranOnce.size(); }
    void forgetOnce(std::size_t from);

protected:
    ~SqlSession() = default;
    virtual std::int64_t execute(std::string_view sql, SqlValues values, const RowVisitor* visit) = 0;

private:
    bool m_shareOnce = false;
    std::vector<HeldStatement> m_ranOnce;
};

inline std::int64_t SqlSession::integer(std::string_view sql, std::initializer_list<SqlValue> values, std::int64_t otherwise)
{
    bool found = false;
    std::int64_t out = otherwise;
    each(sql, values, [&](const SqlRow& row) {
        if (!found)
            out = row.integer(0);
        found = true;
    });
    return out;
}

inline bool SqlSession::exists(std::string_view sql, std::initializer_list<SqlValue> values)
{
    bool found = false;
    each(sql, values, [&](const SqlRow&) { found = true; });
    return found;
}

}
