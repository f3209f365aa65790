#include "app/model/records/RecordExchange.h"

#include "app/model/core/CsvTable.h"
#include "app/model/core/Database.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/core/SqliteTransaction.h"
#include "app/model/records/RecordKind.h"

#include "platform/base/Calendar.h"
#include "platform/base/Text.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace {

using Values = std::vector<std::string>;

const std::vector<std::string> bodyCheckColumns {
    "Hospital", "Doctor", "InitialCheckup", "RCheckup_1st", "RCheckup_2nd", "RCheckup_3rd",
    "RCheckup_4th", "RCheckup_5th", "RCheckup_6th", "RCheckup_7th",
};
const std::vector<std::string> wishListColumns {
    "NickName", "ItemsIndex", "ItemsName", "ItemsQty", "ItemsSelection", "ItemsDescription", "MsgText", "PhoneNumbers",
};

std::string fileOf(const RecordKindInfo& info)
{
    return info.element + ".csv";
}

const RecordKindInfo* kindOfFile(std::string_view name)
{
    for (int code = 0; code < 5; ++code)
        if (fileOf(*RecordKinds::forStoreCode(code)) == name)
            return RecordKinds::forStoreCode(code);
    return nullptr;
}

// Date, the kind's own columns, Content: what a record file holds, in this order.
Values recordColumns(const RecordKindInfo& info)
{
    Values columns { "Date" };
    columns.insert(columns.end(), info.columns.begin(), info.columns.end());
    columns.push_back("Content");
    return columns;
}

// By day and time of day, then by every other column, so that the same records always give
// the same file whatever their ids.
std::string recordOrder(const RecordKindInfo& info)
{
    Values order { "Date" };
    order.insert(order.end(), info.dayColumns.begin(), info.dayColumns.end());
    for (const auto& column : info.columns)
        if (std::find(order.begin(), order.end(), column) == order.end())
            order.push_back(column);
    order.push_back("Content");
    return platform::text::join(order, ", ");
}

CsvTable selectTable(const SqliteDatabase& db, const Values& columns, const std::string& rest)
{
    CsvTable table;
    table.header = columns;
    SqliteStatement select = db.prepare("SELECT " + platform::text::join(columns, ", ") + " FROM " + rest);
    while (select.step()) {
        CsvTable::Row row;
        for (std::size_t i = 0; i < columns.size(); ++i)
            row.fields.push_back(select.text(static_cast<int>(i)));
        table.rows.push_back(std::move(row));
    }
    Database::readFailed(select, "the rows to export from " + rest);
    return table;
}

bool isWholeNumber(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What is wrong with a value of a column, or nothing.
std::optional<std::string> valueProblem(const std::string& column, const std::string& value)
{
    auto quoted = [&] { return column + " \"" + value + "\""; };
    if (column == "Date" && !platform::calendar::parseDay(value))
        return quoted() + " is not a day (yyyy-MM-dd)";
    if ((column == "Time" || column == "StartTime" || column == "EndTime") && !platform::calendar::parseTime(value))
        return quoted() + " is not a time of day (HH:mm)";
    if (column == "Color" && !isWholeNumber(value))
        return quoted() + " is not a colour number";
    if ((column == "InitialCheckup" || column.rfind("RCheckup_", 0) == 0) && !value.empty() && !platform::calendar::parseDay(value))
        return quoted() + " is not a day (yyyy-MM-dd)";
    return std::nullopt;
}

// Whether the lists of a wish list agree: as many names, quantities, flags and descriptions
// as there are gift numbers, and numbers where numbers belong.
std::optional<std::string> wishListProblem(const Values& row)
{
    auto entries = [&](std::size_t i, const char* separator) { return platform::text::split(row[i], separator); };
    const std::size_t gifts = entries(1, ",").size();
    const struct {
        std::size_t column;
        const char* separator;
        bool numbers;
    } lists[] = { { 1, ",", true }, { 2, "|", false }, { 3, ",", true }, { 4, ",", true }, { 5, "|", false } };
    for (const auto& list : lists) {
        const auto parts = entries(list.column, list.separator);
        if (parts.size() != gifts)
            return wishListColumns[list.column] + " has " + std::to_string(parts.size()) + " entries, ItemsIndex " + std::to_string(gifts);
        if (list.numbers && !std::all_of(parts.begin(), parts.end(), isWholeNumber))
            return wishListColumns[list.column] + " \"" + row[list.column] + "\" is not a list of whole numbers";
    }
    return std::nullopt;
}

struct Refusal {
    std::size_t line = 0;
    std::string message;
};

// The rows of a file as values in the order of `columns`, each checked; or why not.
std::optional<std::vector<std::pair<std::size_t, Values>>> readRows(std::string_view bytes, const Values& columns,
    const std::function<std::optional<std::string>(const Values&)>& rowProblem, Refusal& refusal)
{
    CsvTable::Problem problem;
    auto table = CsvTable::read(bytes, problem);
    if (!table) {
        refusal = { problem.line, problem.message };
        return std::nullopt;
    }
    for (const auto& name : table->header) {
        if (std::count(table->header.begin(), table->header.end(), name) > 1) {
            refusal = { 1, "the column " + name + " is there twice" };
            return std::nullopt;
        }
        if (std::find(columns.begin(), columns.end(), name) == columns.end()) {
            refusal = { 1, "unknown column \"" + name + "\" (the columns are " + platform::text::join(columns, ", ") + ")" };
            return std::nullopt;
        }
    }
    std::vector<std::size_t> at;
    for (const auto& column : columns) {
        auto index = table->column(column);
        if (!index) {
            refusal = { 1, "the column " + column + " is missing" };
            return std::nullopt;
        }
        at.push_back(*index);
    }
    if (auto uneven = table->unevenRow()) {
        refusal = { uneven->line, uneven->message };
        return std::nullopt;
    }
    std::vector<std::pair<std::size_t, Values>> rows;
    for (const auto& row : table->rows) {
        Values values;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            values.push_back(row.fields[at[i]]);
            if (auto problem = valueProblem(columns[i], values.back())) {
                refusal = { row.line, *problem };
                return std::nullopt;
            }
        }
        if (rowProblem) {
            if (auto problem = rowProblem(values)) {
                refusal = { row.line, *problem };
                return std::nullopt;
            }
        }
        rows.emplace_back(row.line, std::move(values));
    }
    return rows;
}

std::string databaseRefusal(const SqliteDatabase& db)
{
    return "nothing of the file was stored: " + Database::describe(Database::problemAfterFailedWrite(db));
}

RecordExchange::Outcome refused(RecordExchange::Outcome outcome, const Refusal& refusal)
{
    outcome.ok = false;
    outcome.added = outcome.present = 0;
    outcome.message = (refusal.line ? "line " + std::to_string(refusal.line) + ": " : std::string()) + refusal.message;
    return outcome;
}

std::string placeholders(std::size_t first, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += (i ? ", ?" : "?") + std::to_string(first + i);
    return out;
}

RecordExchange::Outcome importRecords(const SqliteDatabase& db, const RecordKindInfo& info, std::string_view bytes, const std::string& userId)
{
    RecordExchange::Outcome outcome { fileOf(info) };
    const Values columns = recordColumns(info);
    Refusal refusal;
    auto rows = readRows(bytes, columns, nullptr, refusal);
    if (!rows)
        return refused(outcome, refusal);

    SqliteTransaction transaction(db);
    if (!transaction.isActive())
        return refused(outcome, { 0, databaseRefusal(db) });
    std::string same;
    for (std::size_t i = 0; i < columns.size(); ++i)
        same += columns[i] + " = ?" + std::to_string(i + 1) + " AND ";
    SqliteStatement count = db.prepare("SELECT count(*) FROM " + info.table + " WHERE " + same + "Action <> 'D'");
    SqliteStatement insert = db.prepare("INSERT INTO " + info.table + " (UserID, " + platform::text::join(columns, ", ")
        + ", flag, Action, updt) VALUES (" + placeholders(1, columns.size() + 1) + ", 0, 'A', ?" + std::to_string(columns.size() + 2) + ")");
    const std::string now = platform::calendar::localDateTimeNow();

    // Per distinct row: how many the device had before, and how many the file has so far. A
    // file may hold the same row twice (two equal feedings); only those beyond the device's are added.
    struct Seen {
        std::int64_t before = 0;
        std::int64_t inFile = 0;
    };
    std::map<Values, Seen> seen;
    for (const auto& [line, values] : *rows) {
        auto [it, first] = seen.try_emplace(values);
        if (first) {
            count.reset();
            for (std::size_t i = 0; i < values.size(); ++i)
                count.bind(static_cast<int>(i) + 1, values[i]);
            if (!count.step())
                return refused(outcome, { 0, databaseRefusal(db) });
            it->second.before = count.integer(0);
        }
        if (++it->second.inFile <= it->second.before) {
            ++outcome.present;
            continue;
        }
        insert.reset();
        insert.bind(1, userId);
        for (std::size_t i = 0; i < values.size(); ++i)
            insert.bind(static_cast<int>(i) + 2, values[i]);
        insert.bind(static_cast<int>(values.size()) + 2, now);
        if (!insert.execute())
            return refused(outcome, { line, databaseRefusal(db) });
        ++outcome.added;
    }
    count = SqliteStatement();
    insert = SqliteStatement();
    if (!transaction.commit())
        return refused(outcome, { 0, databaseRefusal(db) });
    outcome.ok = true;
    return outcome;
}

bool onlyCharacters(const std::string& text, std::string_view allowed)
{
    return text.find_first_not_of(allowed) == std::string::npos;
}

struct SingleRowFile {
    std::string file;
    std::string table;
    const Values& columns;
    std::function<bool(const Values&)> isBlank; // the device's row holds nothing of the user's
    std::function<std::optional<std::string>(const Values&)> rowProblem;
    bool stampsUpdt;
};

const SingleRowFile& bodyCheckFile()
{
    static const SingleRowFile file { "BodyCheck.csv", "BodyCheck", bodyCheckColumns,
        [](const Values& row) { return std::all_of(row.begin(), row.end(), [](const std::string& v) { return v.empty(); }); },
        nullptr, true };
    return file;
}

const SingleRowFile& wishListFile()
{
    static const SingleRowFile file { "WishList.csv", "WishList", wishListColumns,
        [](const Values& row) {
            return onlyCharacters(row[2], "|") && onlyCharacters(row[3], "0,") && onlyCharacters(row[4], "0,")
                && onlyCharacters(row[5], "|") && row[6].empty() && row[7].empty();
        },
        wishListProblem, false };
    return file;
}

RecordExchange::Outcome importSingleRow(const SqliteDatabase& db, const SingleRowFile& spec, std::string_view bytes)
{
    RecordExchange::Outcome outcome { spec.file };
    Refusal refusal;
    auto rows = readRows(bytes, spec.columns, spec.rowProblem, refusal);
    if (!rows)
        return refused(outcome, refusal);
    if (rows->size() > 1)
        return refused(outcome, { (*rows)[1].first, "the file holds one row; this is a second" });
    outcome.ok = true;
    if (rows->empty())
        return outcome;
    const Values& wanted = rows->front().second;

    SqliteTransaction transaction(db);
    if (!transaction.isActive())
        return refused(outcome, { 0, databaseRefusal(db) });
    CsvTable current = selectTable(db, spec.columns, spec.table);
    if (current.rows.empty())
        return refused(outcome, { 0, databaseRefusal(db) });
    const Values& mine = current.rows.back().fields;
    if (mine == wanted) {
        outcome.present = 1;
        return outcome;
    }
    if (!spec.isBlank(mine)) {
        outcome.present = 1;
        outcome.message = "the device has its own, which is kept";
        return outcome;
    }
    std::string sets;
    for (std::size_t i = 0; i < spec.columns.size(); ++i)
        sets += (i ? ", " : "") + spec.columns[i] + " = ?" + std::to_string(i + 1);
    if (spec.stampsUpdt)
        sets += ", updt = ?" + std::to_string(spec.columns.size() + 1);
    SqliteStatement update = db.prepare("UPDATE " + spec.table + " SET " + sets);
    for (std::size_t i = 0; i < wanted.size(); ++i)
        update.bind(static_cast<int>(i) + 1, wanted[i]);
    if (spec.stampsUpdt)
        update.bind(static_cast<int>(wanted.size()) + 1, platform::calendar::localDateTimeNow());
    bool ran = update.execute();
    update = SqliteStatement();
    if (!ran || !transaction.commit())
        return refused(outcome, { 0, databaseRefusal(db) });
    outcome.added = 1;
    return outcome;
}

}

const std::vector<std::string>& RecordExchange::fileNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (int code = 0; code < 5; ++code)
            out.push_back(fileOf(*RecordKinds::forStoreCode(code)));
        out.push_back(bodyCheckFile().file);
        out.push_back(wishListFile().file);
        return out;
    }();
    return names;
}

bool RecordExchange::isExportFile(std::string_view name)
{
    const auto& names = fileNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

RecordExchange::Files RecordExchange::exportFiles(const SqliteDatabase& db)
{
    Files files;
    for (int code = 0; code < 5; ++code) {
        const RecordKindInfo& info = *RecordKinds::forStoreCode(code);
        files[fileOf(info)] = selectTable(db, recordColumns(info), info.table + " WHERE Action <> 'D' ORDER BY " + recordOrder(info)).write();
    }
    for (const SingleRowFile* spec : { &bodyCheckFile(), &wishListFile() }) {
        CsvTable table = selectTable(db, spec->columns, spec->table);
        // The tables hold one row; should there be more, the last is the one the app reads.
        if (table.rows.size() > 1)
            table.rows.erase(table.rows.begin(), table.rows.end() - 1);
        files[spec->file] = table.write();
    }
    return files;
}

RecordExchange::Outcome RecordExchange::importFile(const SqliteDatabase& db, const std::string& name, std::string_view bytes, const std::string& userId)
{
    if (const RecordKindInfo* info = kindOfFile(name))
        return importRecords(db, *info, bytes, userId);
    if (name == bodyCheckFile().file)
        return importSingleRow(db, bodyCheckFile(), bytes);
    if (name == wishListFile().file)
        return importSingleRow(db, wishListFile(), bytes);
    return refused({ name }, { 0, "not a file of an export (" + platform::text::join(fileNames(), ", ") + ")" });
}

std::string RecordExchange::Outcome::summary() const
{
    if (!ok)
        return file + (message.rfind("line ", 0) == 0 ? " " : ": ") + message;
    std::string out = file + ": " + std::to_string(added) + " added, " + std::to_string(present) + " already there";
    if (!message.empty())
        out += " (" + message + ")";
    return out;
}
