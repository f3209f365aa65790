#pragma once

#include "app/model/core/Database.h"
#include "app/model/core/DateFields.h"
#include "app/model/records/RecordDraft.h"
#include "app/model/records/RecordTables.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The record store: the one place through which the activity log reads and writes its five
// record tables. It also holds the two date operations the log's screens share.
//
// Every save is one transaction: a record, or every piece of a period split by day together
// with the deletion an edit implies, is on the device whole or not at all, whatever moment the
// app is stopped at. Only after the transaction has ended does the save start the upload of its
// kind, so the server never receives a row the device then loses. (The upload starts also
// when the save failed: it then sends what was left unsent before.)
//
// Layering: this folder sits above both app/model/records, whose RecordTables holds the SQL of
// the tables, and app/model/server, which uploads and downloads their rows and includes
// app/model/records for the kinds. Neither of those includes this folder.
//
// Kinds are named by their store code: Sleeping 0, Feeding 1, Growth 2, Diapers 3, Others 4.
// It knows nothing of screens; all callers are on the main thread.
class Track_SqliteObject {
public:
    using Value = RecordTables::Value;
    using Column = RecordTables::Column;
    using SourceArray = RecordTables::SourceArray;
    using Fields = RecordTables::Fields;

    // The single shared store, created (and initialised) on first use from any thread.
    static Track_SqliteObject& mySql();

    // Empties both result lists and sets the database path from the sandbox's documents folder.
    void Init();

    // The day view of one kind: start and end times (Sleeping, Others) or times of day.
    // The result list is the store's own and is refilled by the next call of this family.
    const SourceArray& GetDate(const std::string& day, int kind);
    // The day list of one kind: RecordID and the kind's columns, Content last.
    const SourceArray& GetDateSource(const std::string& day, int kind);
    // Every record of one kind that is not deleted, whatever its day: Date, then the columns
    // of the day list (the growth chart reads a whole history). Same result list as above.
    const SourceArray& GetKindSource(int kind);
    // The rows of one kind's day handed one by one to `row`, in the columns of the day view
    // or of the day list, with no result list between (RecordTables::eachRow). False when
    // they could not all be read.
    bool eachDayRow(const std::string& day, int kind, RecordTables::Columns columns, const RecordTables::RowReader& row) const;

    // What became of a save.
    enum class SaveOutcome {
        Stored,
        EndsBeforeStart, // refused: nothing is written and no upload starts
        NotStored,       // the device could not store it (lastWriteProblem says why); nothing of it was kept
    };
    // What a save does in its transaction besides the records (the quick log removes the
    // timer a record ends); false rolls the whole save back.
    using AlongWith = std::function<bool(const SqliteDatabase&)>;
    // Stores what an editor saved, all of it in one transaction, then starts the upload.
    SaveOutcome save(const RecordDraft& draft, const AlongWith& alongWith = {});
    // The records the last stored save added or edited, in the order written.
    const std::vector<std::int64_t>& lastWritten() const { return m_lastWritten; }
    // Deletes every piece of one period in one transaction (and sends each deletion).
    bool deleteSources(const std::vector<std::int64_t>& recordIds, int kind);
    // Takes back records just written, in one transaction with `alongWith`: a row not yet
    // sent is removed, one the server may have is deleted there too.
    bool withdrawSources(const std::vector<std::int64_t>& recordIds, int kind, const AlongWith& alongWith = {});

    // Saves of one operation each, with the same transaction and upload. Each gives whether
    // the row was stored; the upload of the kind starts either way. A screen must not report a
    // change as saved when it was not (lastWriteProblem says why).
    bool addNewSource(const Fields& fields, int kind);
    bool updateSource(const Fields& fields, int kind, std::int64_t recordId);
    bool deleteSource(std::int64_t recordId, int kind);
    DatabaseProblem lastWriteProblem() const { return m_lastWriteProblem; }

    // Steps a day: direction 1 next day, 2 previous day, anything else the same day. Result:
    // year, month, day and 1 when that day lies before today (local time), else 0.
    const std::vector<int>& changeDate(int direction, const DateFields& from);
    // The baby's age text for a birthday "yyyy-MM-dd": "未出生", "今天", "%d天", "%d月%d天"
    // or "%d岁%d月%d天" (a year counts 365 days, a month 30).
    std::string calculateDate(const std::string& birthday);

    // Reads of a day-list value for callers: the integer of a RecordID cell, the text of others.
    static std::int64_t integerOf(const Value& value) { return RecordTables::integerOf(value); }
    static std::string textOf(const Value& value) { return RecordTables::textOf(value); }

    // The database the process uses now (a test may move the sandbox between launches).
    std::string path() const;

private:
    Track_SqliteObject() = default;
    const SourceArray& readRows(int kind, RecordTables::Columns columns, const std::optional<std::string>& day);
    // Runs the operations of one save of a kind in one transaction, then starts its upload.
    bool applySave(int kind, const std::vector<RecordTables::Operation>& operations, const AlongWith& alongWith = {});
    bool writeAll(const RecordKindInfo& info, const std::vector<RecordTables::Operation>& operations, const AlongWith& alongWith);

    SourceArray m_sourceArray;
    std::vector<int> m_dateArray;
    std::vector<std::int64_t> m_lastWritten;
    DatabaseProblem m_lastWriteProblem = DatabaseProblem::None;
};
