/*
 * Reads and writes the record tables by store code and works out two date results. A read looks
 * the code up in RecordKinds, lets RecordTables fetch the rows and leaves them in one shared list
 * that the next such read overwrites. Writes of every shape become a list of operations for
 * applySave, which has writeAll run them in a single transaction and then starts the upload. The
 * ids and the problem of the latest write stay in members, so callers read them before they save
 * again.
 */
#include "app/model/records/store/Track_SqliteObject.h"

#include "app/model/records/RecordKind.h"

#include "app/model/core/AppStatus.h"
#include "app/model/core/DateFields.h"
#include "app/model/core/Database.h"
#include "app/model/core/SqliteTransaction.h"
#include "app/model/core/SyncSchema.h"
#include "app/model/server/Quovis.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

using Operation = RecordTables::Operation;

// Whole decimal number, nothing else; false for empty text, signs or trailing characters.
bool readNumber(const std::string& text, int& out)
{
    // from_chars stops at the first character that is no digit, so "12x" parses as 12 with `end`
    // short of the text's end and is refused. A number too large for int is refused through `ec`,
    // and "07" reads as 7.
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 0;
}

const char* verbOf(const Operation& operation)
{
    switch (operation.kind) {
    case Operation::Add:
        return "adding";
    case Operation::Update:
        return "editing";
    case Operation::Delete:
        return "deleting";
    case Operation::Withdraw:
        return "taking back";
    }
    return "writing";
}

}

Track_SqliteObject& Track_SqliteObject::mySql()
{
    // A function-local static: its creation is thread-safe, so two first uses make one store.
    static Track_SqliteObject* store = [] {
        // Init runs inside the initialiser, so no caller gets the store before its lists are
        // reset, and a later mySql() call doesn't empty them again.
        static Track_SqliteObject instance;
        instance.Init();
        return &instance;
    }();
    return *store;
}

void Track_SqliteObject::Init()
{
    m_sourceArray.clear();
    m_dateArray.clear();
}

std::string Track_SqliteObject::path() const
{
    return Database::path().string();
}

const Track_SqliteObject::SourceArray& Track_SqliteObject::GetDate(const std::string& day, int kind)
{
    return readRows(kind, RecordTables::Columns::DayView, day);
}

const Track_SqliteObject::SourceArray& Track_SqliteObject::GetDateSource(const std::string& day, int kind)
{
    return readRows(kind, RecordTables::Columns::DayList, day);
}

const Track_SqliteObject::SourceArray& Track_SqliteObject::GetKindSource(int kind)
{
    // Without a day the read isn't narrowed to one date.
    return readRows(kind, RecordTables::Columns::DayList, std::nullopt);
}

bool Track_SqliteObject::eachDayRow(const std::string& day, int kind, RecordTables::Columns columns, const RecordTables::RowReader& row) const
{
    // Rows go straight to the callback and m_sourceArray is left alone, so a list returned earlier
    // by GetDate or its siblings stays valid during this call. An unknown kind gives false.
    const RecordKindInfo* info = RecordKinds::forStoreCode(kind);
    return info && RecordTables::eachRow(path(), *info, columns, day, row);
}

const Track_SqliteObject::SourceArray& Track_SqliteObject::readRows(int kind, RecordTables::Columns columns, const std::optional<std::string>& day)
{
    // Cleared before the lookup, so an unknown kind returns an empty list and not the rows of the
    // previous read.
    m_sourceArray.clear();
    if (const RecordKindInfo* info = RecordKinds::forStoreCode(kind))
        m_sourceArray = RecordTables::read(path(), *info, columns, day);
    return m_sourceArray;
}

Track_SqliteObject::SaveOutcome Track_SqliteObject::save(const RecordDraft& draft, const AlongWith& alongWith)
{
    // Refused before applySave, so lastWritten() and lastWriteProblem() still describe the save
    // before this one.
    if (draft.endsBeforeStart())
        return SaveOutcome::EndsBeforeStart;
    return applySave(RecordKinds::of(draft.kind).storeCode, draft.operations(), alongWith) ? SaveOutcome::Stored : SaveOutcome::NotStored;
}

bool Track_SqliteObject::deleteSources(const std::vector<std::int64_t>& recordIds, int kind)
{
    // The ids become one operation list, so a failure on the third of five rows also undoes the
    // first two.
    std::vector<Operation> operations;
    for (std::int64_t id : recordIds)
        operations.push_back({ Operation::Delete, {}, id });
    return applySave(kind, operations);
}

bool Track_SqliteObject::withdrawSources(const std::vector<std::int64_t>& recordIds, int kind, const AlongWith& alongWith)
{
    std::vector<Operation> operations;
    for (std::int64_t id : recordIds)
        operations.push_back({ Operation::Withdraw, {}, id });
    return applySave(kind, operations, alongWith);
}

bool Track_SqliteObject::addNewSource(const Fields& fields, int kind)
{
    // An Add carries 0 as its id because the row has none yet; writeAll picks up the real one
    // after the insert.
    return applySave(kind, { { Operation::Add, fields, 0 } });
}

bool Track_SqliteObject::updateSource(const Fields& fields, int kind, std::int64_t recordId)
{
    return applySave(kind, { { Operation::Update, fields, recordId } });
}

bool Track_SqliteObject::deleteSource(std::int64_t recordId, int kind)
{
    return applySave(kind, { { Operation::Delete, {}, recordId } });
}

bool Track_SqliteObject::applySave(int kind, const std::vector<Operation>& operations, const AlongWith& alongWith)
{
    const RecordKindInfo* info = RecordKinds::forStoreCode(kind);
    // An unknown kind leaves here, before any transaction or upload.
    if (!info)
        return false;
    const bool stored = writeAll(*info, operations, alongWith);
    // The connection and its transaction have ended by now: the upload sees all of the save
    // or none of it, and never waits on this connection. Each row written goes: one worker
    // sends the newest unsent row of the kind once per operation.
    Quovis::UploadRecord(info->uploadNumber, static_cast<int>(operations.size()));
    return stored;
}

bool Track_SqliteObject::writeAll(const RecordKindInfo& info, const std::vector<Operation>& operations, const AlongWith& alongWith)
{
    // Emptied first, so a failed save can't leave the ids of an earlier one behind.
    m_lastWritten.clear();
    // Ids are collected here and reach m_lastWritten only after the commit, since a rollback makes
    // them meaningless.
    std::vector<std::int64_t> written;
    SqliteDatabase db = Database::open(path());
    // Declared after `db` and therefore destroyed before it: an uncommitted transaction ends while
    // its connection still exists.
    SqliteTransaction transaction(db);
    // `failed` names the step to blame in the log. It is set ahead of this first step, as a
    // transaction that didn't start skips all the blocks below.
    std::string failed = "beginning a save of " + info.table + " rows";
    bool ran = transaction.isActive();
    // One moment for every row of the save, so its pieces sort as written together.
    const std::string now = platform::calendar::localDateTimeNow();
    // Taken once, like `now`, so all rows of the save carry the same change value.
    const std::int64_t changed = SyncSchema::changedNow();
    const std::string userId = AppStatus::singtonAppStatus()->UMail();
    // `ran` in the condition stops the loop at the first failing operation; those after it are not
    // tried.
    for (std::size_t i = 0; ran && i < operations.size(); ++i) {
        // The id of an added row must be read right after its insert, because the next insert on
        // this connection replaces it. Deleted and withdrawn rows are not listed.
        ran = RecordTables::apply(db, info, operations[i], userId, now, changed);
        if (!ran)
            failed = std::string(verbOf(operations[i])) + " a " + info.table + " row";
        else if (operations[i].kind == Operation::Add)
            written.push_back(db.lastInsertRowid());
        else if (operations[i].kind == Operation::Update)
            written.push_back(operations[i].recordId);
    }
    // Runs after the record operations on the same connection, so its changes commit or roll back
    // with them. `failed` is also set on success here, which does no harm as it is read only when
    // `ran` is false.
    if (ran && alongWith) {
        ran = alongWith(db);
        failed = "the rest of a save of " + info.table + " rows";
    }
    if (ran) {
        ran = transaction.commit();
        failed = "committing a save of " + info.table + " rows";
    }
    // Read before the transaction rolls back, which would clear the connection's error.
    m_lastWriteProblem = ran ? DatabaseProblem::None : Database::problemAfterFailedWrite(db);
    if (ran)
        m_lastWritten = std::move(written);
    if (!ran)
        platform::Log::error("record store: " + failed + " failed: " + Database::describe(m_lastWriteProblem) + "; nothing of the save was kept");
    return ran;
}

const std::vector<int>& Track_SqliteObject::changeDate(int direction, const DateFields& from)
{
    // Stepping back with direction 2 from 2024-05-01 gives 2024-04-30, and the fourth number is 1
    // if that day is already past. Today itself compares as 0 and so gets 0.
    const int step = direction == 1 ? 1 : direction == 2 ? -1 : 0;
    const DateFields day = platform::calendar::addDays(from, step);
    const bool beforeToday = platform::calendar::compareDays(day, platform::calendar::now()) < 0;
    m_dateArray = { day.year, day.month, day.day, beforeToday ? 1 : 0 };
    return m_dateArray;
}

std::string Track_SqliteObject::calculateDate(const std::string& birthday)
{
    static const std::string notBorn = "未出生";
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Splits at each dash: "2024-03-05" gives three parts, and an empty text gives one empty part.
    while (true) {
        std::size_t dash = birthday.find('-', start);
        parts.push_back(birthday.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
        if (dash == std::string::npos)
            break;
        start = dash + 1;
    }
    if (birthday.empty() || parts.size() < 3)
        return notBorn;

    // A text that does not read as a calendar day is taken as no birthday at all.
    int year = 0, month = 0, day = 0;
    // The order matters: the month is known to be 1 to 12 before daysInMonth is asked about it.
    // 2023-02-29 is refused here, as that month has 28 days.
    if (!readNumber(parts[0], year) || !readNumber(parts[1], month) || !readNumber(parts[2], day)
        || month < 1 || month > 12 || day < 1 || day > platform::calendar::daysInMonth(year, month))
        return notBorn;

    const auto born = static_cast<std::int64_t>(std::floor(platform::Clock::fromLocal(year, month, day)));
    const auto now = static_cast<std::int64_t>(std::floor(platform::Clock::shared()->now()));
    if (born > now)
        return notBorn;

    // Day numbers change at 00:00 UTC, not at local midnight.
    auto dayNumber = [](std::int64_t seconds) {
        // Division truncates toward zero, so seconds before 1970 need the correction: -1 / 86400
        // is 0 with remainder -1, which becomes day -1.
        std::int64_t d = seconds / 86400;
        return (seconds % 86400 < 0) ? d - 1 : d;
    };
    // Not negative, because a birth later than `now` has already returned.
    const std::int64_t n = dayNumber(now) - dayNumber(born);
    if (n == 0)
        return "今天";

    // 400 days are 1 year with 35 left, so 1 month and 5 days: "1岁1月5天". 364 days stay below a
    // year and read "12月4天", since twelve 30-day months fit into them.
    const long long years = n / 365;
    const long long rest = n % 365;
    const long long months = rest / 30;
    const long long days = rest % 30;
    char text[64];
    if (years >= 1)
        std::snprintf(text, sizeof text, "%lld岁%lld月%lld天", years, months, days);
    else if (months >= 1)
        std::snprintf(text, sizeof text, "%lld月%lld天", months, days);
    else
        std::snprintf(text, sizeof text, "%lld天", days);
    return text;
}
