#pragma once

#include "app/model/core/SqliteDatabase.h"
#include "app/model/records/RecordKind.h"
#include "app/model/server/RecordChanges.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The rows of one activity table as reading the records again and placing an upload see
// them, on a connection (and inside a transaction) of the caller. Moves are noted in the
// changes the caller posts once it has committed.
class RecordRows {
public:
    struct Row {
        std::int64_t id = 0;
        std::string userId;
        // Date, the kind's columns, Content (RecordsAnswerReader::fieldsOf).
        std::vector<std::string> values;
        std::string action;
        bool sent = false; // flag 1
        std::int64_t changed = 0;
        std::string key;
        bool known = false;
    };

    RecordRows(const SqliteDatabase& db, const RecordKindInfo& kind, RecordChanges& changes);

    std::optional<Row> byId(std::int64_t id);
    // The row holding the record of `key`; none for an empty key.
    std::optional<Row> byKey(const std::string& key);
    // Moves the row at `from` to the id `to`. A row at `to` that the server does not hold yet
    // (a record added here) moves out of the way first, above every id. False, and nothing
    // moved, when `to` holds a row the server knows under that id, or a statement failed.
    bool move(std::int64_t from, std::int64_t to);
    // An id above every row of the table (and above `atLeast`).
    std::int64_t freeId(std::int64_t atLeast = 0);

    const RecordKindInfo& kind() const { return m_kind; }
    const SqliteDatabase& db() const { return m_db; }
    RecordChanges& changes() { return m_changes; }
    // Notes the day of a record as changed.
    void touch(const std::string& day) { m_changes.days.insert({ m_kind.storeCode, day }); }

private:
    std::optional<Row> read(SqliteStatement& statement);

    const SqliteDatabase& m_db;
    const RecordKindInfo& m_kind;
    RecordChanges& m_changes;
    SqliteStatement m_byId;
    SqliteStatement m_byKey;
    SqliteStatement m_move;
};
