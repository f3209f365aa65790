/*
 * Confirms uploads in the device's tables. The update built by markSentSql matches a row only
 * while it still holds what was sent, so an edit made during the upload stays unsent. For a record
 * the server placed elsewhere, placeOnMainThread queues place, which moves the row, marks it and
 * commits before it counts the batch and posts the changes.
 */
#include "app/model/server/RecordPlacement.h"

#include "app/model/core/Database.h"
#include "app/model/core/SqliteTransaction.h"
#include "app/model/server/AnswerDocument.h"
#include "app/model/server/RecordChanges.h"
#include "app/model/server/RecordRows.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"

#include <charconv>

namespace {

// Atomic because uploads and reads may run on different threads; readers only compare two values
// for a difference.
std::atomic<std::uint64_t> markedBatches { 0 };

}

std::vector<std::string> RecordPlacement::uploadColumns(const RecordKindInfo& kind)
{
    // The order is binding: SentState's values and the placeholders in markSentSql follow it by
    // index, with RecordID first.
    std::vector<std::string> columns { "RecordID", "UserID", "Date" };
    columns.insert(columns.end(), kind.columns.begin(), kind.columns.end());
    columns.push_back("Content");
    columns.push_back("Action");
    return columns;
}

std::string RecordPlacement::markSentSql(const RecordKindInfo& kind)
{
    const auto columns = uploadColumns(kind);
    // With seven columns, ?1 is RecordID, ?2 to ?7 are the other values and ?8 is Changed.
    // Comparing as text with nulls turned to '' lets a null column match the empty text that was
    // sent.
    std::string sql = "UPDATE " + kind.table + " SET flag = 1, Known = 1 WHERE RecordID = ?1 AND flag = 0";
    for (std::size_t i = 1; i < columns.size(); ++i)
        sql += " AND CAST(IFNULL(" + columns[i] + ", '') AS TEXT) = ?" + std::to_string(i + 1);
    return sql + " AND Changed = ?" + std::to_string(columns.size() + 1);
}

bool RecordPlacement::markSent(SqliteStatement& markSent, const SentState& state, std::int64_t atId)
{
    markSent.reset();
    markSent.bind(1, atId);
    // The values stay in `state` while the statement runs; the caller clears the bindings
    // before it lets them go.
    for (std::size_t i = 1; i < state.values.size(); ++i)
        markSent.bindBorrowed(static_cast<int>(i) + 1, state.values[i]);
    markSent.bind(static_cast<int>(state.values.size()) + 1, state.changed);
    return markSent.execute();
}

std::optional<std::int64_t> RecordPlacement::placedAt(const AnswerDocument& answer)
{
    const std::vector<std::string> ids = answer.values("/Response/RecordID");
    if (ids.empty())
        return std::nullopt;
    return placedAt(ids.front());
}

// The whole text must be a positive number: "12" gives 12, while "12 ", "0" and empty text give
// none.
std::optional<std::int64_t> RecordPlacement::placedAt(std::string_view text)
{
    std::int64_t id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size() || id <= 0)
        return std::nullopt;
    return id;
}

void RecordPlacement::placeOnMainThread(const RecordKindInfo& kind, const SentState& state, std::int64_t serverId)
{
    // The task keeps a copy of the state but only a pointer to the kind, which must therefore live
    // until the task has run.
    const RecordKindInfo* info = &kind;
    platform::RunLoop::main().post([info, state, serverId] { place(*info, state, serverId); });
}

void RecordPlacement::place(const RecordKindInfo& kind, const SentState& state, std::int64_t serverId)
{
    SqliteDatabase db = Database::open();
    SqliteTransaction transaction(db);
    if (!transaction.isActive())
        return;
    RecordChanges changes;
    RecordRows rows(db, kind, changes);
    // The row is found by its key: a read may have moved it already.
    std::optional<RecordRows::Row> row = rows.byKey(state.key);
    if (!row)
        row = rows.byId(state.recordId);
    // A row found by id but with another key is a different record and must not be moved.
    if (!row || (row->key != state.key) || !rows.move(row->id, serverId))
        return;
    SqliteStatement mark = db.prepare(markSentSql(kind));
    if (!markSent(mark, state, serverId))
        return;
    mark = SqliteStatement();
    // Known even when a later change keeps it unsent: it goes to the server as that record.
    db.execute("UPDATE " + kind.table + " SET Known = 1 WHERE RecordID = ?1", { serverId });
    if (!transaction.commit())
        return;
    // Counted only after the commit, when the marks are really stored.
    noteMarks();
    if (!row->values.empty())
        rows.touch(row->values.front());
    changes.post();
}

void RecordPlacement::noteMarks()
{
    ++markedBatches;
}

std::uint64_t RecordPlacement::marks()
{
    return markedBatches.load();
}
