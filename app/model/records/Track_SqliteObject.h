#pragma once

#include "app/model/core/Database.h"
#include "app/model/core/DateFields.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>


// The record store: the one place through which the activity log reads and writes its five
// record tables. Every write stamps the row for the upload (Action, flag, updt) and then starts
// the upload of that kind. It also holds the two date operations the log's screens share.
//
// Kinds are named by their store code: Sleeping 0, Feeding 1, Growth 2, Diapers 3, Others 4.
// It knows nothing of screens; all callers are on the main thread.
class Track_SqliteObject {
public:
    // One value of a day list: the RecordID column holds integers, every other column texts.
    using Value = std::variant<std::int64_t, std::string>;
    using Column = std::vector<Value>;
    // Parallel column lists: entry i of every list belongs to the same row.
    using SourceArray = std::vector<Column>;
    using Fields = std::map<std::string, std::string>;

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

    // Each write gives whether the row was stored; the upload of the kind starts either way.
    // A screen must not report a change as saved when it was not (lastWriteProblem says why).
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
    static std::int64_t integerOf(const Value& value);
    static std::string textOf(const Value& value);

    const std::string& path() const { return m_strPath; }

private:
    Track_SqliteObject() = default;
    const SourceArray& readDay(const std::string& day, int kind, bool dayList);
    const SourceArray& readRows(const std::string* day, int kind, bool dayList);
    void startUpload(int kind);
    bool noteWrite(const SqliteDatabase& db, bool ran, const std::string& what);

    std::string m_strPath;
    SourceArray m_sourceArray;
    std::vector<int> m_dateArray;
    DatabaseProblem m_lastWriteProblem = DatabaseProblem::None;
};
