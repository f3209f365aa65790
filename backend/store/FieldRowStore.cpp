/*
 * Builds the SQL for a table with a fixed column list and runs it in the engine's read and write
 * transactions. The position of a name in m_columns decides its placeholder, its bound value and
 * its place in a result row, so the loops have to walk the list in the same order. Table and
 * column names are pasted into the SQL as they are; e-mails and field values are bound.
 */
#include "backend/store/FieldRowStore.h"

namespace velnor::backend {

FieldRowStore::FieldRowStore(StoreEngine& db, std::string table, std::vector<std::string> columns)
    : m_db(db)
    , m_table(std::move(table))
    , m_columns(std::move(columns))
{
}

void FieldRowStore::store(const std::string& email, const FieldValues& values, std::int64_t now, std::int64_t changed)
{
    std::string names = "email, updated, changed";
    std::string placeholders = "?1, ?2, ?3";
    std::string updates = "updated = excluded.updated, changed = excluded.changed";
    // Numbers 1 to 3 belong to email, now and changed, so column i takes i + 4: with two columns
    // the last placeholder is ?5.
    for (size_t i = 0; i < m_columns.size(); ++i) {
        names += ", " + m_columns[i];
        placeholders += ", ?" + std::to_string(i + 4);
        updates += ", " + m_columns[i] + " = excluded." + m_columns[i];
    }
    std::vector<SqlValue> bound {email, now, changed};
    // Keys of values that are not in m_columns are ignored.
    for (const auto& column : m_columns) {
        auto it = values.find(column);
        bound.push_back(it == values.end() ? std::string_view() : std::string_view(it->second));
    }
    m_db.write([&](SqlSession& session) {
        // An older change leaves the row as it is, without an error: against a stored 500, a sent
        // 400 does nothing, while 500 again overwrites.
        session.run("INSERT INTO " + m_table + " (" + names + ") VALUES (" + placeholders + ") "
                "ON CONFLICT (email) DO UPDATE SET " + updates + " WHERE excluded.changed >= " + m_table + ".changed",
            bound);
    });
}

std::optional<FieldValues> FieldRowStore::load(const std::string& email)
{
    std::string names;
    for (const auto& column : m_columns)
        names += (names.empty() ? "" : ", ") + column;
    std::optional<FieldValues> out;
    m_db.read([&](SqlSession& session) {
        // changed is selected last, so its index is m_columns.size(). Without a row the visitor
        // does not run and out stays empty.
        session.each("SELECT " + names + ", changed FROM " + m_table + " WHERE email = ?1", {email}, [&](const SqlRow& row) {
            out.emplace();
            for (size_t i = 0; i < m_columns.size(); ++i)
                (*out)[m_columns[i]] = row.text(static_cast<int>(i));
            (*out)[changedKey] = std::to_string(row.integer(static_cast<int>(m_columns.size())));
        });
    });
    return out;
}

std::vector<std::pair<std::string, FieldValues>> FieldRowStore::page(std::int64_t offset, std::int64_t limit, int maxChars)
{
    // One character more than shown, so the reader can tell a cut value from a whole one.
    std::string names = "email";
    for (const auto& column : m_columns)
        names += ", substr(" + column + ", 1, ?3)";
    std::vector<std::pair<std::string, FieldValues>> out;
    m_db.read([&](SqlSession& session) {
        // The e-mail settles ties in updated, so rows written at the same moment keep one order
        // from page to page.
        session.each("SELECT " + names + " FROM " + m_table + " ORDER BY updated DESC, email LIMIT ?1 OFFSET ?2",
            {limit, offset, maxChars + 1}, [&](const SqlRow& row) {
                FieldValues values;
                // Column 0 is the e-mail, hence i + 1.
                for (size_t i = 0; i < m_columns.size(); ++i)
                    values[m_columns[i]] = row.text(static_cast<int>(i + 1));
                out.emplace_back(row.text(0), std::move(values));
            });
    });
    return out;
}

std::int64_t FieldRowStore::count()
{
    std::int64_t out = 0;
    m_db.read([&](SqlSession& session) { out = session.integer("SELECT count(*) FROM " + m_table, {}); });
    return out;
}

}
