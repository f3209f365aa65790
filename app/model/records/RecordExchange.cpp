/*
 * Writes the record tables and the two single-row tables out as CSV, and reads such files back
 * into them. An import first parses the bytes and checks each row in memory through readRows, and
 * only then opens a transaction, so a refusal over the file's contents never reaches the tables.
 * Record files are then matched against the rows on the device and the surplus is inserted, while
 * a single-row file fills its row only if that is still blank. Each failing path ends in refused,
 * which turns the outcome into a plain refusal with a reason.
 */
#include "app/model/records/RecordExchange.h"

#include "app/model/core/CsvTable.h"
#include "app/model/core/Database.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/core/SqliteTransaction.h"
#include "app/model/core/SyncSchema.h"
#include "app/model/records/RecordKind.h"

#include "platform/base/Calendar.h"
#include "platform/base/Text.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>

namespace {

using Values = std::vector<std::string>;

const std::vector<std::string> bodyCheckColumns {
    "Hospital", "Doctor", "InitialCheckup", "RCheckup_1st", "RCheckup_2nd", "RCheckup_3rd",
    "RCheckup_4th", "RCheckup_5th", "RCheckup_6th", "RCheckup_7th",
};
// The order matters beyond the file layout: checkWishList and the blank test of wishListFile
// address these columns by position, so moving one means changing the indexes there too.
const std::vector<std::string> wishListColumns {
    "NickName", "ItemsIndex", "ItemsName", "ItemsQty", "ItemsSelection", "ItemsDescription", "MsgText", "PhoneNumbers",
};

std::string fileOf(const RecordKindInfo& info)
{
    return info.element + ".csv";
}

// Finds the kind whose export file has exactly this name, letter case included; null tells
// importFile to try the single-row files next.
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
    // The kind's columns may include its time columns, which already stand right after Date, so a
    // column is added only if it is not in the list yet.
    Values order { "Date" };
    order.insert(order.end(), info.dayColumns.begin(), info.dayColumns.end());
    for (const auto& column : info.columns)
        if (std::find(order.begin(), order.end(), column) == order.end())
            order.push_back(column);
    order.push_back("Content");
    return platform::text::join(order, ", ");
}

// Reads the columns as text into a table that has them as its header. The text in rest is pasted
// behind FROM as it is: a table name, then optionally WHERE and ORDER BY. onRow gets the number of
// rows read so far, 1 after the first.
CsvTable selectTable(const SqliteDatabase& db, const Values& columns, const std::string& rest,
    const std::function<void(std::size_t rows)>& onRow = nullptr)
{
    CsvTable table;
    table.header = columns;
    SqliteStatement select = db.prepare("SELECT " + platform::text::join(columns, ", ") + " FROM " + rest);
    while (select.step()) {
        CsvTable::Row row;
        for (std::size_t i = 0; i < columns.size(); ++i)
            row.fields.push_back(select.text(static_cast<int>(i)));
        table.rows.push_back(std::move(row));
        if (onRow)
            onRow(table.rows.size());
    }
    // The loop also ends when a step fails, so the statement is looked at once more after it.
    Database::readFailed(select, "the rows to export from " + rest);
    return table;
}

bool isWholeNumber(const std::string& text)
{
    // Digits only: "12" passes, while "-1", "1.5", "1 2" and an empty text do not.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A column and its value for a message; a long value is cut.
std::string quoted(const std::string& column, const std::string& value)
{
    constexpr std::size_t shown = 40;
    // Counted in characters, not bytes: a value of 40 is shown whole, one of 41 as its first 40
    // and three dots.
    const bool cut = platform::text::length(value) > shown;
    return column + " \"" + (cut ? platform::text::cut(value, shown) + "..." : value) + "\"";
}

// What the app would not have written in a column, or nothing.
std::optional<std::string> valueProblem(const std::string& column, const std::string& value)
{
    if (column == "Date" && !platform::calendar::parseDay(value))
        return quoted(column, value) + " is not a day (yyyy-MM-dd)";
    if ((column == "Time" || column == "StartTime" || column == "EndTime") && !platform::calendar::parseTime(value))
        return quoted(column, value) + " is not a time of day (HH:mm)";
    if (column == "Color" && !isWholeNumber(value))
        return quoted(column, value) + " is not a colour number";
    // Unlike Date, a check-up day may be empty. The rfind from position 0 tests for the prefix, so
    // it covers all the numbered check-up columns.
    if ((column == "InitialCheckup" || column.rfind("RCheckup_", 0) == 0) && !value.empty() && !platform::calendar::parseDay(value))
        return quoted(column, value) + " is not a day (yyyy-MM-dd)";
    return std::nullopt;
}

// What a file's own checks find in a row besides its values' shapes: a reason to refuse the
// file, or what is irregular about the row (it is kept as it is).
struct RowCheck {
    // Once set, this ends the reading of the whole file; the entries in irregular only end up in
    // the row's warning.
    std::optional<std::string> refusal;
    Values irregular;
};
using RowChecker = std::function<void(const Values&, RowCheck&)>;

// Whether the lists of a wish list agree: as many names, quantities, flags and descriptions
// as there are gift numbers, and numbers where numbers belong.
void checkWishList(const Values& row, RowCheck& check)
{
    auto entries = [&](std::size_t i, const char* separator) { return platform::text::split(row[i], separator); };
    // The number of entries in ItemsIndex is the measure for the other lists: with "1,2,3" there,
    // a names list of "a|b" has 2 entries against 3 and is reported.
    const std::size_t gifts = entries(1, ",").size();
    const struct {
        std::size_t column;
        const char* separator;
        bool numbers;
    } lists[] = { { 1, ",", true }, { 2, "|", false }, { 3, ",", true }, { 4, ",", true }, { 5, "|", false } };
    // ItemsIndex is in the list as well; its count always agrees with itself, so for it only the
    // test for numbers can fail. Each list gives one remark at most, the count before the
    // contents.
    for (const auto& list : lists) {
        const auto parts = entries(list.column, list.separator);
        if (parts.size() != gifts)
            check.irregular.push_back(wishListColumns[list.column] + " has " + std::to_string(parts.size()) + " entries, ItemsIndex " + std::to_string(gifts));
        else if (list.numbers && !std::all_of(parts.begin(), parts.end(), isWholeNumber))
            check.irregular.push_back(quoted(wishListColumns[list.column], row[list.column]) + " is not a list of whole numbers");
    }
}

// A record's fields against what the data server takes (a longer one refuses the file: the
// record could never be sent) and what the kind's editor takes (a longer one is irregular).
RowChecker recordChecks(const RecordKindInfo& info, const Values& columns)
{
    // The checker keeps references to info and columns, so both must outlive it; values must come
    // in the order of columns, as readRows builds them.
    return [&info, &columns](const Values& values, RowCheck& check) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::size_t serverLimit = RecordKindInfo::serverLimit(columns[i]);
            // The server's limit is in bytes and the editor's below in characters. The two differ
            // for Chinese text, where a character usually takes three bytes in UTF-8.
            if (values[i].size() > serverLimit) {
                check.refusal = columns[i] + " is " + std::to_string(values[i].size()) + " bytes, more than the data server takes in a field ("
                    + std::to_string(serverLimit) + "): the record could never be sent";
                // One field that is too long refuses the file, so the remaining columns need no
                // look.
                return;
            }
            const auto editorLimit = info.editorLimit(columns[i]);
            const std::size_t length = editorLimit ? platform::text::length(values[i]) : 0;
            if (editorLimit && length > *editorLimit)
                check.irregular.push_back(columns[i] + " has " + std::to_string(length) + " characters, more than its editor takes ("
                    + std::to_string(*editorLimit) + ")");
        }
    };
}

struct Refusal {
    std::size_t line = 0;
    std::string message;
};

struct FileRows {
    // The line number stays with the values so that a failure found later, during the insert, can
    // still name the row.
    std::vector<std::pair<std::size_t, Values>> rows; // line, values
    Values warnings;                                  // "line 4: ..."
};

// The rows of a file as values in the order of `columns`, each checked; or why not.
std::optional<FileRows> readRows(std::string_view bytes, const Values& columns, const RowChecker& checker, Refusal& refusal)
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
    // at[i] is the place in the file of columns[i], so a file may have its columns in another
    // order: if Content comes first and Date second, at[0] is 1 for Date.
    std::vector<std::size_t> at;
    for (const auto& column : columns) {
        auto index = table->column(column);
        if (!index) {
            refusal = { 1, "the column " + column + " is missing" };
            return std::nullopt;
        }
        at.push_back(*index);
    }
    // Must come before the loop below, which indexes each row by header positions and would read
    // past the end of a short row.
    if (auto uneven = table->unevenRow()) {
        refusal = { uneven->line, uneven->message };
        return std::nullopt;
    }
    FileRows file;
    file.rows.reserve(table->rows.size());
    for (auto& row : table->rows) {
        Values values;
        values.reserve(columns.size());
        RowCheck check;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // Moving the field out is possible because no column is there twice, so each field is
            // taken only once.
            values.push_back(std::move(row.fields[at[i]]));
            if (auto problem = valueProblem(columns[i], values.back()))
                check.irregular.push_back(std::move(*problem));
        }
        // The check-up file has no checker of its own; its values are still tested by
        // valueProblem.
        if (checker)
            checker(values, check);
        if (check.refusal) {
            refusal = { row.line, *check.refusal };
            return std::nullopt;
        }
        // All the remarks on a row make one warning, so the number of warnings is the number of
        // irregular rows, as summary counts them.
        if (!check.irregular.empty())
            file.warnings.push_back("line " + std::to_string(row.line) + ": " + platform::text::join(check.irregular, "; "));
        file.rows.emplace_back(row.line, std::move(values));
    }
    return file;
}

std::string databaseRefusal(const SqliteDatabase& db)
{
    return "nothing of the file was stored: " + Database::describe(Database::problemAfterFailedWrite(db));
}

RecordExchange::Outcome refused(RecordExchange::Outcome outcome, const Refusal& refusal)
{
    outcome.ok = false;
    // Whatever was counted before the failure is dropped: an insert that fails after 499 good ones
    // reports 0 added, not 499.
    outcome.added = outcome.present = 0;
    outcome.warnings.clear();
    outcome.message = (refusal.line ? "line " + std::to_string(refusal.line) + ": " : std::string()) + refusal.message;
    return outcome;
}

// Numbered parameters for a VALUES list: first 1 and count 3 give "?1, ?2, ?3".
std::string placeholders(std::size_t first, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += (i ? ", ?" : "?") + std::to_string(first + i);
    return out;
}

// How often a long import or export says how far it has got, in rows.
constexpr std::size_t progressStep = 4096;

void tell(const RecordExchange::Progress& progress, const std::string& file, std::size_t done, std::size_t total)
{
    // An import of 10000 rows reports 0, 4096, 8192 and 10000; zero counts as a multiple of the
    // step.
    if (progress && (done % progressStep == 0 || done == total))
        progress(file, done, total);
}

// Rows by their values, without copies of them: a key points at the values of a row of the file.
struct ValuesHash {
    // Hashes the texts, not the pointer, so a row read from the device finds an equal row of the
    // file. The multiplication makes the order of the fields count, and the unsigned overflow
    // simply wraps.
    std::size_t operator()(const Values* values) const
    {
        std::size_t hash = values->size();
        for (const auto& value : *values)
            hash = hash * 1000003u ^ std::hash<std::string>()(value);
        return hash;
    }
};
struct SameValues {
    // Must compare contents just as the hash does; comparing the pointers would never match a
    // device row with a file row.
    bool operator()(const Values* a, const Values* b) const { return *a == *b; }
};

// How many copies of each of the file's rows the device has (live ones), in one pass over
// the kind's table.
struct Copies {
    // Filled by countDeviceCopies before the first insert and not changed afterwards, so rows
    // added by this import do not count as the device's.
    std::int64_t onDevice = 0;
    std::int64_t inFileSoFar = 0;
};
using CopiesOfRows = std::unordered_map<const Values*, Copies, ValuesHash, SameValues>;

bool countDeviceCopies(const SqliteDatabase& db, const RecordKindInfo& info, const Values& columns, CopiesOfRows& copies)
{
    // Deleted rows are left out, so a record deleted on the device is added again if the file has
    // it.
    SqliteStatement select = db.prepare("SELECT " + platform::text::join(columns, ", ") + " FROM " + info.table + " WHERE Action <> 'D'");
    if (!select.isValid())
        return false;
    // One buffer serves all the device's rows. Its address is only used for looking up and is
    // never stored as a key.
    Values row(columns.size());
    while (select.step()) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            row[i] = select.text(static_cast<int>(i));
        // Texts must be equal to the letter, so "9:05" and "09:05" are different rows. Device rows
        // that the file lacks are passed over.
        if (auto it = copies.find(&row); it != copies.end())
            ++it->second.onDevice;
    }
    // A read that broke off must not pass for a finished one: the counts would be too low and
    // records already there would be added again.
    return !select.failed();
}

RecordExchange::Outcome importRecords(const SqliteDatabase& db, const RecordKindInfo& info, std::string_view bytes, const std::string& userId,
    const RecordExchange::Progress& progress)
{
    RecordExchange::Outcome outcome { fileOf(info) };
    const Values columns = recordColumns(info);
    Refusal refusal;
    auto file = readRows(bytes, columns, recordChecks(info, columns), refusal);
    if (!file)
        return refused(outcome, refusal);
    outcome.warnings = std::move(file->warnings);
    const auto& rows = file->rows;

    // A database made before records were read again gains their columns first.
    SyncSchema::addIfMissing(db);
    // Opened before the device's copies are counted, so that the counting and the inserts belong
    // to one transaction.
    SqliteTransaction transaction(db);
    if (!transaction.isActive())
        return refused(outcome, { 0, databaseRefusal(db) });
    // A file may hold the same row twice (two equal feedings); only the copies beyond the
    // device's are added.
    CopiesOfRows copies(rows.size());
    // The keys point into rows, which must not change from here on. Equal rows of the file share
    // one entry, since try_emplace keeps the first.
    for (const auto& row : rows)
        copies.try_emplace(&row.second);
    if (!countDeviceCopies(db, info, columns, copies))
        return refused(outcome, { 0, databaseRefusal(db) });

    // With five columns, ?1 is the user, ?2 to ?6 are the columns, ?7 is updt, ?8 Changed and ?9
    // SyncKey. The bindings below count the same way and must change together with this text.
    SqliteStatement insert = db.prepare("INSERT INTO " + info.table + " (UserID, " + platform::text::join(columns, ", ")
        + ", flag, Action, updt, Changed, SyncKey, Known) VALUES (" + placeholders(1, columns.size() + 1) + ", 0, 'A', ?"
        + std::to_string(columns.size() + 2) + ", ?" + std::to_string(columns.size() + 3) + ", ?" + std::to_string(columns.size() + 4) + ", 0)");
    // Taken once, so all rows of an import carry the same times; the text must also outlive the
    // inserts that borrow it.
    const std::string now = platform::calendar::localDateTimeNow();
    const std::int64_t changed = SyncSchema::changedNow();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& [line, values] = rows[r];
        tell(progress, outcome.file, r, rows.size());
        Copies& row = copies.find(&values)->second;
        // If the device has one copy and the file three, the first is counted as present and the
        // other two are added.
        if (++row.inFileSoFar <= row.onDevice) {
            ++outcome.present;
            continue;
        }
        // SQLite takes no new bindings on a statement that has run until it is reset.
        insert.reset();
        // The values stay in `rows` until the insert has run.
        insert.bindBorrowed(1, userId);
        for (std::size_t i = 0; i < values.size(); ++i)
            insert.bindBorrowed(static_cast<int>(i) + 2, values[i]);
        insert.bindBorrowed(static_cast<int>(values.size()) + 2, now);
        // Each row a new record of its own, with its own key.
        insert.bind(static_cast<int>(values.size()) + 3, changed).bind(static_cast<int>(values.size()) + 4, SyncSchema::newKey());
        if (!insert.execute())
            return refused(outcome, { line, databaseRefusal(db) });
        ++outcome.added;
    }
    // The insert is given up before the commit, as SQLite can refuse to commit while a writing
    // statement is still open.
    insert = SqliteStatement();
    if (!transaction.commit())
        return refused(outcome, { 0, databaseRefusal(db) });
    // The loop stops reporting short of the total, so done == total is told only after the commit
    // has succeeded. A file without rows reports 0 of 0.
    tell(progress, outcome.file, rows.size(), rows.size());
    outcome.ok = true;
    return outcome;
}

// An empty text passes too, as it holds no other character.
bool onlyCharacters(const std::string& text, std::string_view allowed)
{
    return text.find_first_not_of(allowed) == std::string::npos;
}

struct SingleRowFile {
    std::string file;
    std::string table;
    // A reference, so the list must live as long as the description; the two used here are
    // constants of this file.
    const Values& columns;
    std::function<bool(const Values&)> isBlank; // the device's row holds nothing of the user's
    RowChecker checker;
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
            // Lists count as blank when they hold nothing but separators and zeros: "||" for names
            // or "0,0,0" for quantities. A quantity of "10" makes the row the user's own.
            return onlyCharacters(row[2], "|") && onlyCharacters(row[3], "0,") && onlyCharacters(row[4], "0,")
                && onlyCharacters(row[5], "|") && row[6].empty() && row[7].empty();
        },
        checkWishList, false };
    return file;
}

RecordExchange::Outcome importSingleRow(const SqliteDatabase& db, const SingleRowFile& spec, std::string_view bytes)
{
    RecordExchange::Outcome outcome { spec.file };
    Refusal refusal;
    auto file = readRows(bytes, spec.columns, spec.checker, refusal);
    if (!file)
        return refused(outcome, refusal);
    const auto& rows = file->rows;
    // The line of the second row is the one named in the refusal.
    if (rows.size() > 1)
        return refused(outcome, { rows[1].first, "the file holds one row; this is a second" });
    outcome.ok = true;
    // A file with only a header is accepted and changes nothing, with 0 added and 0 present.
    if (rows.empty())
        return outcome;
    outcome.warnings = std::move(file->warnings);
    const Values& wanted = rows.front().second;

    SqliteTransaction transaction(db);
    if (!transaction.isActive())
        return refused(outcome, { 0, databaseRefusal(db) });
    CsvTable current = selectTable(db, spec.columns, spec.table);
    // The import only updates, so without a row in the table there is nothing to write to.
    if (current.rows.empty())
        return refused(outcome, { 0, databaseRefusal(db) });
    const Values& mine = current.rows.back().fields;
    // Tested before the blank check, so a repeated import of the same file counts as present
    // without the note about a kept row.
    if (mine == wanted) {
        outcome.present = 1;
        return outcome;
    }
    // The device's own content wins over the file. The outcome stays ok, and the message reaches
    // the user in brackets through summary.
    if (!spec.isBlank(mine)) {
        outcome.present = 1;
        outcome.message = "the device has its own, which is kept";
        return outcome;
    }
    // For the check-up table this gives "Hospital = ?1, Doctor = ?2" and so on up to ?10, then
    // "updt = ?11". The wish list stops at ?8, as it has no stamp.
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
    // The result is kept first, because the statement is given up before the commit, as in
    // importRecords.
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
    // Built on the first call and kept: the five record files by store code, then the check-up
    // profile and the wish list.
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

RecordExchange::Files RecordExchange::exportFiles(const SqliteDatabase& db, const Progress& progress)
{
    Files files;
    for (int code = 0; code < 5; ++code) {
        const RecordKindInfo& info = *RecordKinds::forStoreCode(code);
        const std::string file = fileOf(info);
        const std::string live = info.table + " WHERE Action <> 'D'";
        std::size_t total = 0;
        // The extra count is made only when someone listens; without a listener total is not used.
        if (progress) {
            SqliteStatement count = db.prepare("SELECT count(*) FROM " + live);
            total = count.step() ? static_cast<std::size_t>(count.integer(0)) : 0;
        }
        // The larger of the two numbers is passed as the total, so done never exceeds it even if
        // the count failed and left 0.
        CsvTable table = selectTable(db, recordColumns(info), live + " ORDER BY " + recordOrder(info),
            [&](std::size_t rows) { tell(progress, file, rows, std::max(rows, total)); });
        files[file] = table.write();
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

RecordExchange::Outcome RecordExchange::importFile(const SqliteDatabase& db, const std::string& name, std::string_view bytes, const std::string& userId,
    const Progress& progress)
{
    if (const RecordKindInfo* info = kindOfFile(name))
        return importRecords(db, *info, bytes, userId, progress);
    if (name == bodyCheckFile().file)
        return importSingleRow(db, bodyCheckFile(), bytes);
    if (name == wishListFile().file)
        return importSingleRow(db, wishListFile(), bytes);
    return refused({ name }, { 0, "not a file of an export (" + platform::text::join(fileNames(), ", ") + ")" });
}

std::string RecordExchange::Outcome::summary() const
{
    // A reason that starts with a line number follows the file name after a space, any other after
    // a colon.
    if (!ok)
        return file + (message.rfind("line ", 0) == 0 ? " " : ": ") + message;
    std::string out = file + ": " + std::to_string(added) + " added, " + std::to_string(present) + " already there";
    if (!warnings.empty())
        out += ", " + std::to_string(warnings.size()) + (warnings.size() == 1 ? " row" : " rows") + " with irregular fields kept as they are";
    if (!message.empty())
        out += " (" + message + ")";
    return out;
}

std::string RecordExchange::Outcome::warningLine(std::size_t index) const
{
    // The stored warning begins with its "line N: ", so the file name goes straight before it. An
    // index beyond the list throws std::out_of_range.
    return file + " " + warnings.at(index) + ", kept as it is";
}
