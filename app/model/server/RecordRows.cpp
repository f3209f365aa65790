/*
 * Reads and moves the rows of one kind's table for the merge and for placed uploads. Lookups go
 * through statements prepared once and reused, and read turns a result into a Row by column
 * position. Each move is also recorded in the shared RecordChanges, so that holders of an old id
 * can follow it.
 */
#include "app/model/server/RecordRows.h"

#include "app/model/core/Database.h"
#include "app/model/server/RecordsAnswerReader.h"

#include "platform/base/Log.h"

#include <algorithm>

namespace {

// read relies on this column order: the fields start at column 2, so with four of them Action is
// column 6, flag 7, Changed 8, SyncKey 9 and Known 10.
std::string selectSql(const RecordKindInfo& kind, const std::string& condition)
{
    std::string sql = "SELECT RecordID, UserID";
    for (const std::string& field : RecordsAnswerReader::fieldsOf(kind))
        sql += ", " + field;
    return sql + ", Action, flag, Changed, SyncKey, Known FROM " + kind.table + " WHERE " + condition;
}

}

RecordRows::RecordRows(const SqliteDatabase& db, const RecordKindInfo& kind, RecordChanges& changes)
    : m_db(db)
    , m_kind(kind)
    , m_changes(changes)
    , m_byId(db.prepare(selectSql(kind, "RecordID = ?1")))
    , m_byKey(db.prepare(selectSql(kind, "SyncKey = ?1 AND SyncKey <> '' ORDER BY RecordID LIMIT 1")))
    , m_move(db.prepare("UPDATE " + kind.table + " SET RecordID = ?1 WHERE RecordID = ?2"))
{
}

std::optional<RecordRows::Row> RecordRows::read(SqliteStatement& statement)
{
    std::optional<Row> row;
    if (statement.step()) {
        row.emplace();
        row->id = statement.integer(0);
        row->userId = statement.text(1);
        const int fields = static_cast<int>(RecordsAnswerReader::fieldsOf(m_kind).size());
        for (int i = 0; i < fields; ++i)
            row->values.push_back(statement.text(2 + i));
        row->action = statement.text(2 + fields);
        row->sent = statement.integer(3 + fields) == 1;
        row->changed = statement.integer(4 + fields);
        row->key = statement.text(5 + fields);
        row->known = statement.integer(6 + fields) != 0;
    } else {
        Database::readFailed(statement, "a " + m_kind.table + " row");
    }
    // Ends the query at once, so that it is not still open when the caller updates the table.
    statement.reset();
    return row;
}

std::optional<RecordRows::Row> RecordRows::byId(std::int64_t id)
{
    m_byId.reset();
    m_byId.bind(1, id);
    return read(m_byId);
}

std::optional<RecordRows::Row> RecordRows::byKey(const std::string& key)
{
    if (key.empty())
        return std::nullopt;
    m_byKey.reset();
    m_byKey.bind(1, key);
    return read(m_byKey);
}

// Goes above both the highest id in use and atLeast: with 40 and 55 it gives 56.
std::int64_t RecordRows::freeId(std::int64_t atLeast)
{
    SqliteStatement highest = m_db.prepare("SELECT IFNULL(MAX(RecordID), 0) FROM " + m_kind.table);
    const std::int64_t top = highest.step() ? highest.integer(0) : 0;
    return std::max(top, atLeast) + 1;
}

bool RecordRows::move(std::int64_t from, std::int64_t to)
{
    if (from == to)
        return true;
    if (std::optional<Row> occupant = byId(to)) {
        // Only a record the server does not hold under this id may give the place up.
        if (occupant->known) {
            platform::Log::error("sync: the " + m_kind.table + " row " + std::to_string(from) + " cannot move to " + std::to_string(to)
                + ", which holds another record");
            return false;
        }
        // The occupant leaves first, to an id no row holds, so the recursion goes one level deep.
        // Moving 7 to 12 with 30 as the highest id records 12 to 31, then 7 to 12; in the reverse
        // order, follow would take 7 on to 31.
        if (!move(to, freeId(std::max(from, to))))
            return false;
    }
    m_move.reset();
    m_move.bind(1, to).bind(2, from);
    if (!m_move.execute())
        return false;
    m_move.reset();
    m_changes.moves.push_back({ m_kind.storeCode, from, to });
    platform::Log::info("sync: the " + m_kind.table + " row " + std::to_string(from) + " moved to " + std::to_string(to));
    return true;
}
