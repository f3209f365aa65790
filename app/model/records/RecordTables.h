#pragma once

#include "app/model/core/SqliteDatabase.h"
#include "app/model/records/PeriodSplit.h"
#include "app/model/records/RecordKind.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The SQL of the five record tables: the rows the log's screens read (never the deleted ones),
// through the thread's kept read connection or on a connection of the caller's, and the rows a
// save writes, on a connection its caller opened, each stamped for the upload (Action, flag,
// updt).
//
// It begins no transaction and starts no upload. That is what keeps it below the server,
// which sends and fetches these rows and so includes this folder: the record store
// (app/model/records/store/Track_SqliteObject), which may include both, runs every operation
// of one save here inside one transaction and starts the upload once it is committed.
class RecordTables {
public:
    // One value of a day list: the RecordID column holds integers, every other column texts.
    using Value = std::variant<std::int64_t, std::string>;
    using Column = std::vector<Value>;
    // Parallel column lists: entry i of every list belongs to the same row.
    using SourceArray = std::vector<Column>;
    using Fields = std::map<std::string, std::string>;
    using Operation = PeriodSplit::Operation;

    enum class Columns {
        DayView, // the start and end times, or the time of day
        DayList, // RecordID, the kind's own columns, Content
    };

    // The rows of `day` that are not deleted; without a day every such row, its Date in front.
    // Read through the calling thread's kept read connection to `file` (ReadConnection). No
    // column lists at all when the database does not open.
    static SourceArray read(const std::filesystem::path& file, const RecordKindInfo& kind, Columns columns, const std::optional<std::string>& day);
    // The same on a connection of the caller's (inside its transaction, say).
    static SourceArray read(const SqliteDatabase& db, const RecordKindInfo& kind, Columns columns, const std::optional<std::string>& day);
    // The rows of `day` that are not deleted handed one by one to `row`, with the statement on
    // the row and its columns as read gives them (its texts valid until `row` returns): for a
    // screen that keeps what it needs in its own form, with no copy of every value between.
    // False when the database does not open or the table cannot be read: the rows handed
    // over are then not the whole day.
    using RowReader = std::function<void(const SqliteStatement&)>;
    static bool eachRow(const std::filesystem::path& file, const RecordKindInfo& kind, Columns columns, const std::string& day, const RowReader& row);

    // The newest row that is not deleted on or before `lastDay` ("yyyy-MM-dd"), by its Date
    // and then its time of day (the start of a period, or its end with `byEnd`): Date, RecordID
    // and the kind's columns, Content last. None when there is no such row.
    static std::optional<Fields> latest(const SqliteDatabase& db, const RecordKindInfo& kind, const std::string& lastDay, bool byEnd = false);

    // Runs one operation of a save: an add owned by `userId`, an edit, or a deletion (the row
    // stays, marked 'D', so the deletion reaches the server). Adds and edits stamp `now`
    // (local time) into updt; every operation stamps `changed` (SyncSchema) into Changed, and
    // an add gives the record its key. False when the statement did not run; the connection's
    // error then says why.
    static bool apply(const SqliteDatabase& db, const RecordKindInfo& kind, const Operation& operation, const std::string& userId,
        const std::string& now, std::int64_t changed);

    // Reads of a day-list value: the integer of a RecordID cell, the text of the others.
    static std::int64_t integerOf(const Value& value);
    static std::string textOf(const Value& value);
};
