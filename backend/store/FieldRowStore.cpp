#include "backend/store/FieldRowStore.h"

#include "backend/store/StoreStatement.h"

namespace velnor::backend {

using SqliteStatement = StoreStatement;

FieldRowStore::FieldRowStore(Database& db, std::string table, std::vector<std::string> columns)
    : m_db(db)
    , m_table(std::move(table))
    , m_columns(std::move(columns))
{
}

void FieldRowStore::store(std::int64_t accountId, const FieldValues& values, std::int64_t now)
{
    std::string names = "account_id, updated";
    std::string placeholders = "?1, ?2";
    for (size_t i = 0; i < m_columns.size(); ++i) {
        names += ", " + m_columns[i];
        placeholders += ", ?" + std::to_string(i + 3);
    }
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(),
        "INSERT OR REPLACE INTO " + m_table + " (" + names + ") VALUES (" + placeholders + ")");
    s.bind(1, accountId).bind(2, now);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        auto it = values.find(m_columns[i]);
        s.bind(static_cast<int>(i + 3), it == values.end() ? std::string() : it->second);
    }
    s.run();
}

std::optional<FieldValues> FieldRowStore::load(std::int64_t accountId)
{
    std::string names;
    for (const auto& column : m_columns)
        names += (names.empty() ? "" : ", ") + column;
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(), "SELECT " + names + " FROM " + m_table + " WHERE account_id = ?1");
    s.bind(1, accountId);
    if (!s.step())
        return std::nullopt;
    FieldValues out;
    for (size_t i = 0; i < m_columns.size(); ++i)
        out[m_columns[i]] = s.text(static_cast<int>(i));
    return out;
}

std::vector<std::pair<std::string, FieldValues>> FieldRowStore::page(std::int64_t offset, std::int64_t limit, int maxChars)
{
    // One character more than shown, so the reader can tell a cut value from a whole one.
    std::string names = "(SELECT email FROM account WHERE account.id = t.account_id)";
    for (const auto& column : m_columns)
        names += ", substr(" + column + ", 1, ?3)";
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(), "SELECT " + names + " FROM " + m_table + " t ORDER BY updated DESC LIMIT ?1 OFFSET ?2");
    s.bind(1, limit).bind(2, offset).bind(3, static_cast<std::int64_t>(maxChars) + 1);
    std::vector<std::pair<std::string, FieldValues>> out;
    while (s.step()) {
        FieldValues values;
        for (size_t i = 0; i < m_columns.size(); ++i)
            values[m_columns[i]] = s.text(static_cast<int>(i + 1));
        out.emplace_back(s.text(0), std::move(values));
    }
    return out;
}

std::int64_t FieldRowStore::count()
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(), "SELECT count(*) FROM " + m_table);
    return s.step() ? s.integer(0) : 0;
}

}
