#include "app/model/records/RecordTables.h"

#include "app/model/core/Database.h"
#include "app/model/core/ReadConnection.h"
#include "app/model/core/SyncSchema.h"

#include <cerrno>
#include <cstdlib>

namespace {

using Fields = RecordTables::Fields;

// The integer value of a text, as a number field reads: leading white space, an optional
// sign and the leading digits; text that is no number gives 0.
long long integerValue(const std::string& text)
{
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    return errno == ERANGE ? 0 : value;
}

std::string fieldOf(const Fields& fields, const std::string& key)
{
    auto it = fields.find(key);
    return it == fields.end() ? std::string() : it->second;
}

// Whether a text starts as a number field reads one: white space, an optional sign, a digit.
bool startsWithNumber(const std::string& text)
{
    std::size_t at = text.find_first_not_of(" \t\n\v\f\r");
    if (at != std::string::npos && (text[at] == '+' || text[at] == '-'))
        ++at;
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

bool isDiaperColour(const RecordKindInfo& info, const std::string& key)
{
    return info.kind == RecordKind::Diapers && key == "Color";
}

// The value a write stores for one field key: Diapers keep their colour as the decimal text
// of its integer value.
std::string storedValue(const RecordKindInfo& info, const Fields& fields, const std::string& key)
{
    std::string value = fieldOf(fields, key);
    if (isDiaperColour(info, key))
        return std::to_string(integerValue(value));
    return value;
}

// An edit whose colour is no number leaves the stored colour as it is: the editor hands back
// a stored colour it shows no swatch for, and writing it as 0 would lose it.
bool keepsStoredValue(const RecordKindInfo& info, const Fields& fields, const std::string& key)
{
    return isDiaperColour(info, key) && !startsWithNumber(fieldOf(fields, key));
}

// The written fields of a kind: Date, the kind's own columns, Content.
std::vector<std::string> writtenKeys(const RecordKindInfo& info)
{
    std::vector<std::string> keys { "Date" };
    keys.insert(keys.end(), info.columns.begin(), info.columns.end());
    keys.push_back("Content");
    return keys;
}

bool add(const SqliteDatabase& db, const RecordKindInfo& info, const Fields& fields, const std::string& userId, const std::string& now,
    std::int64_t changed)
{
    const auto keys = writtenKeys(info);
    std::string names = "UserID";
    std::string places = "?1";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        names += ", " + keys[i];
        places += ", ?" + std::to_string(i + 2);
    }
    const int updtIndex = static_cast<int>(keys.size()) + 2;
    const std::string updt = std::to_string(updtIndex);
    // A new record: a key of its own, and not known to the server until an upload of it is taken.
    SqliteStatement statement = db.prepare("INSERT INTO " + info.table + " (" + names + ", Action, updt, Changed, SyncKey, Known) VALUES ("
        + places + ", 'A', ?" + updt + ", ?" + std::to_string(updtIndex + 1) + ", ?" + std::to_string(updtIndex + 2) + ", 0)");
    statement.bind(1, userId);
    for (std::size_t i = 0; i < keys.size(); ++i)
        statement.bind(static_cast<int>(i) + 2, storedValue(info, fields, keys[i]));
    statement.bind(updtIndex, now).bind(updtIndex + 1, changed).bind(updtIndex + 2, SyncSchema::newKey());
    return statement.execute();
}

// A change of a row is later than the state it changes, even when the clock has not moved on
// since (two changes within a millisecond) or was set back: the later change must win the merge.
std::string laterChange(const std::string& now)
{
    return "MAX(" + now + ", Changed + 1)";
}

bool update(const SqliteDatabase& db, const RecordKindInfo& info, const Fields& fields, std::int64_t recordId, const std::string& now,
    std::int64_t changed)
{
    const auto keys = writtenKeys(info);
    std::string sets;
    for (std::size_t i = 0; i < keys.size(); ++i)
        sets += keys[i] + " = " + (keepsStoredValue(info, fields, keys[i]) ? keys[i] : "?" + std::to_string(i + 1)) + ", ";
    const int updtIndex = static_cast<int>(keys.size()) + 1;
    SqliteStatement statement = db.prepare("UPDATE " + info.table + " SET " + sets + "Action = 'E', flag = '0', updt = ?"
        + std::to_string(updtIndex) + ", Changed = " + laterChange("?" + std::to_string(updtIndex + 2)) + " WHERE RecordID = ?"
        + std::to_string(updtIndex + 1));
    for (std::size_t i = 0; i < keys.size(); ++i)
        statement.bind(static_cast<int>(i) + 1, storedValue(info, fields, keys[i]));
    statement.bind(updtIndex, now);
    statement.bind(updtIndex + 1, recordId);
    statement.bind(updtIndex + 2, changed);
    return statement.execute();
}

bool markDeleted(const SqliteDatabase& db, const RecordKindInfo& info, std::int64_t recordId, std::int64_t changed)
{
    // updt keeps the last edit; the deletion is a change of the record all the same.
    return db.execute("UPDATE " + info.table + " SET Action = 'D', flag = '0', Changed = " + laterChange("?2") + " WHERE RecordID = ?1",
        { recordId, changed });
}

// A row added here and not yet sent is removed: the server never heard of it. Any other row
// is marked deleted, so that the deletion is sent. (An upload whose request for the row is
// under way when it goes sends the deletion after it: see the upload's marks.)
bool withdraw(const SqliteDatabase& db, const RecordKindInfo& info, std::int64_t recordId, std::int64_t changed)
{
    if (!db.execute("DELETE FROM " + info.table + " WHERE RecordID = ?1 AND flag = 0 AND Action = 'A' AND Known = 0", { recordId }))
        return false;
    return db.changes() > 0 || markDeleted(db, info, recordId, changed);
}

}

namespace {

// The columns a read gives: Date first without a day, then the day list's or the day view's.
std::vector<std::string> readColumns(const RecordKindInfo& kind, RecordTables::Columns which, bool wholeTable)
{
    std::vector<std::string> columns;
    if (wholeTable)
        columns.push_back("Date");
    if (which == RecordTables::Columns::DayList) {
        columns.push_back("RecordID");
        columns.insert(columns.end(), kind.columns.begin(), kind.columns.end());
        columns.push_back("Content");
    } else {
        columns.insert(columns.end(), kind.dayColumns.begin(), kind.dayColumns.end());
    }
    return columns;
}

std::string readSql(const RecordKindInfo& kind, const std::vector<std::string>& columns, bool wholeTable)
{
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + columns[i];
    return sql + " FROM " + kind.table + (wholeTable ? " WHERE" : " WHERE Date = ?1 AND") + " Action <> 'D'";
}

// Steps the statement over the rows of `day` (every row without one); false when the table
// could not be read, and the log says why.
bool stepRows(SqliteStatement& statement, const RecordKindInfo& kind, const std::optional<std::string>& day, const RecordTables::RowReader& row)
{
    if (day)
        statement.bind(1, *day);
    while (statement.step())
        row(statement);
    return !Database::readFailed(statement, "the " + kind.table + " rows");
}

RecordTables::SourceArray readRows(SqliteStatement& statement, const RecordKindInfo& kind, RecordTables::Columns which,
    const std::optional<std::string>& day, std::size_t columnCount)
{
    RecordTables::SourceArray result(columnCount);
    const std::size_t idColumn = day ? 0 : 1;
    const bool read = stepRows(statement, kind, day, [&](const SqliteStatement& row) {
        for (std::size_t c = 0; c < columnCount; ++c) {
            if (which == RecordTables::Columns::DayList && c == idColumn)
                result[c].emplace_back(row.integer(static_cast<int>(c)));
            else
                result[c].emplace_back(row.text(static_cast<int>(c)));
        }
    });
    // A table that could not be read shows no rows.
    if (!read)
        return {};
    return result;
}

}

RecordTables::SourceArray RecordTables::read(const std::filesystem::path& file, const RecordKindInfo& kind, Columns which,
    const std::optional<std::string>& day)
{
    const auto columns = readColumns(kind, which, !day);
    ReadConnection::Read statement = ReadConnection::forThisThread().read(file, readSql(kind, columns, !day));
    if (!statement.connected())
        return {};
    return readRows(*statement, kind, which, day, columns.size());
}

bool RecordTables::eachRow(const std::filesystem::path& file, const RecordKindInfo& kind, Columns which, const std::string& day, const RowReader& row)
{
    ReadConnection::Read statement = ReadConnection::forThisThread().read(file, readSql(kind, readColumns(kind, which, false), false));
    return statement.connected() && stepRows(*statement, kind, day, row);
}

RecordTables::SourceArray RecordTables::read(const SqliteDatabase& db, const RecordKindInfo& kind, Columns which, const std::optional<std::string>& day)
{
    if (!db.isOpen())
        return {};
    const auto columns = readColumns(kind, which, !day);
    SqliteStatement statement = db.prepare(readSql(kind, columns, !day));
    return readRows(statement, kind, which, day, columns.size());
}

std::optional<RecordTables::Fields> RecordTables::latest(const SqliteDatabase& db, const RecordKindInfo& kind, const std::string& lastDay, bool byEnd)
{
    if (!db.isOpen())
        return std::nullopt;
    std::vector<std::string> columns { "Date", "RecordID" };
    columns.insert(columns.end(), kind.columns.begin(), kind.columns.end());
    columns.push_back("Content");
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + columns[i];
    const std::string& time = byEnd ? kind.dayColumns.back() : kind.dayColumns.front();
    // The Date index is walked from the newest day; only that day's rows are sorted by time.
    sql += " FROM " + kind.table + " WHERE Date <= ?1 AND Action <> 'D' ORDER BY Date DESC, " + time + " DESC LIMIT 1";
    SqliteStatement statement = db.prepare(sql);
    statement.bind(1, lastDay);
    if (!statement.step())
        return std::nullopt;
    Fields row;
    for (std::size_t c = 0; c < columns.size(); ++c)
        row[columns[c]] = statement.text(static_cast<int>(c));
    return row;
}

bool RecordTables::apply(const SqliteDatabase& db, const RecordKindInfo& kind, const Operation& operation, const std::string& userId,
    const std::string& now, std::int64_t changed)
{
    switch (operation.kind) {
    case Operation::Add:
        return add(db, kind, operation.fields, userId, now, changed);
    case Operation::Update:
        return update(db, kind, operation.fields, operation.recordId, now, changed);
    case Operation::Delete:
        return markDeleted(db, kind, operation.recordId, changed);
    case Operation::Withdraw:
        return withdraw(db, kind, operation.recordId, changed);
    }
    return false;
}

std::int64_t RecordTables::integerOf(const Value& value)
{
    if (auto number = std::get_if<std::int64_t>(&value))
        return *number;
    return 0;
}

std::string RecordTables::textOf(const Value& value)
{
    if (auto text = std::get_if<std::string>(&value))
        return *text;
    return std::to_string(std::get<std::int64_t>(value));
}
