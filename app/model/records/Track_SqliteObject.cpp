#include "app/model/records/Track_SqliteObject.h"

#include "app/model/records/RecordKind.h"

#include "app/model/core/AppStatus.h"
#include "app/model/core/DateFields.h"
#include "app/model/core/Database.h"
#include "app/model/server/Quovis.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Whole decimal number, nothing else; false for empty text, signs or trailing characters.
bool readNumber(const std::string& text, int& out)
{
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 0;
}

// The integer value of a text, as a number field reads: leading white space, an optional
// sign and the leading digits; text that is no number gives 0.
long long integerValue(const std::string& text)
{
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    return errno == ERANGE ? 0 : value;
}

std::string fieldOf(const Track_SqliteObject::Fields& fields, const std::string& key)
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
std::string storedValue(const RecordKindInfo& info, const Track_SqliteObject::Fields& fields, const std::string& key)
{
    std::string value = fieldOf(fields, key);
    if (isDiaperColour(info, key))
        return std::to_string(integerValue(value));
    return value;
}

// An edit whose colour is no number leaves the stored colour as it is: the editor hands back
// a stored colour it shows no swatch for, and writing it as 0 would lose it.
bool keepsStoredValue(const RecordKindInfo& info, const Track_SqliteObject::Fields& fields, const std::string& key)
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

}

Track_SqliteObject& Track_SqliteObject::mySql()
{
    // A function-local static: its creation is thread-safe, so two first uses make one store.
    static Track_SqliteObject* store = [] {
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
    m_strPath = (platform::Paths::documents() / "Velnor.sqlite").string();
}

std::int64_t Track_SqliteObject::integerOf(const Value& value)
{
    if (auto number = std::get_if<std::int64_t>(&value))
        return *number;
    return 0;
}

std::string Track_SqliteObject::textOf(const Value& value)
{
    if (auto text = std::get_if<std::string>(&value))
        return *text;
    return std::to_string(std::get<std::int64_t>(value));
}

const Track_SqliteObject::SourceArray& Track_SqliteObject::GetDate(const std::string& day, int kind)
{
    return readDay(day, kind, false);
}

const Track_SqliteObject::SourceArray& Track_SqliteObject::GetDateSource(const std::string& day, int kind)
{
    return readDay(day, kind, true);
}

const Track_SqliteObject::SourceArray& Track_SqliteObject::GetKindSource(int kind)
{
    return readRows(nullptr, kind, true);
}

const Track_SqliteObject::SourceArray& Track_SqliteObject::readDay(const std::string& day, int kind, bool dayList)
{
    return readRows(&day, kind, dayList);
}

// One day's rows, or (without a day) every row with its Date in front.
const Track_SqliteObject::SourceArray& Track_SqliteObject::readRows(const std::string* day, int kind, bool dayList)
{
    m_sourceArray.clear();
    const RecordKindInfo* info = RecordKinds::forStoreCode(kind);
    SqliteDatabase db = Database::open(m_strPath);
    if (!db.isOpen() || !info)
        return m_sourceArray;

    std::vector<std::string> columns;
    if (!day)
        columns.push_back("Date");
    if (dayList) {
        columns.push_back("RecordID");
        columns.insert(columns.end(), info->columns.begin(), info->columns.end());
        columns.push_back("Content");
    } else {
        columns.insert(columns.end(), info->dayColumns.begin(), info->dayColumns.end());
    }
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + columns[i];
    sql += " FROM " + info->table + (day ? " WHERE Date = ?1 AND" : " WHERE") + " Action <> 'D'";

    SourceArray result(columns.size());
    SqliteStatement statement = db.prepare(sql);
    if (day)
        statement.bind(1, *day);
    const std::size_t idColumn = day ? 0 : 1;
    while (statement.step()) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (dayList && c == idColumn)
                result[c].emplace_back(statement.integer(static_cast<int>(c)));
            else
                result[c].emplace_back(statement.text(static_cast<int>(c)));
        }
    }
    // A table that could not be read shows no rows, and the log says why.
    if (Database::readFailed(statement, "the " + info->table + " rows"))
        return m_sourceArray;
    m_sourceArray = std::move(result);
    return m_sourceArray;
}

bool Track_SqliteObject::addNewSource(const Fields& fields, int kind)
{
    bool stored = false;
    if (const RecordKindInfo* info = RecordKinds::forStoreCode(kind)) {
        const auto keys = writtenKeys(*info);
        std::string names = "UserID";
        std::string places = "?1";
        for (std::size_t i = 0; i < keys.size(); ++i) {
            names += ", " + keys[i];
            places += ", ?" + std::to_string(i + 2);
        }
        const int updtIndex = static_cast<int>(keys.size()) + 2;
        SqliteDatabase db = Database::open(m_strPath);
        SqliteStatement statement = db.prepare("INSERT INTO " + info->table + " (" + names + ", Action, updt) VALUES ("
            + places + ", 'A', ?" + std::to_string(updtIndex) + ")");
        statement.bind(1, AppStatus::singtonAppStatus()->UMail());
        for (std::size_t i = 0; i < keys.size(); ++i)
            statement.bind(static_cast<int>(i) + 2, storedValue(*info, fields, keys[i]));
        statement.bind(updtIndex, platform::calendar::localDateTimeNow());
        stored = noteWrite(db, statement.execute(), "adding a " + info->table + " row");
    }
    startUpload(kind);
    return stored;
}

bool Track_SqliteObject::updateSource(const Fields& fields, int kind, std::int64_t recordId)
{
    bool stored = false;
    if (const RecordKindInfo* info = RecordKinds::forStoreCode(kind)) {
        const auto keys = writtenKeys(*info);
        std::string sets;
        for (std::size_t i = 0; i < keys.size(); ++i)
            sets += keys[i] + " = " + (keepsStoredValue(*info, fields, keys[i]) ? keys[i] : "?" + std::to_string(i + 1)) + ", ";
        const int updtIndex = static_cast<int>(keys.size()) + 1;
        SqliteDatabase db = Database::open(m_strPath);
        SqliteStatement statement = db.prepare("UPDATE " + info->table + " SET " + sets + "Action = 'E', flag = '0', updt = ?"
            + std::to_string(updtIndex) + " WHERE RecordID = ?" + std::to_string(updtIndex + 1));
        for (std::size_t i = 0; i < keys.size(); ++i)
            statement.bind(static_cast<int>(i) + 1, storedValue(*info, fields, keys[i]));
        statement.bind(updtIndex, platform::calendar::localDateTimeNow());
        statement.bind(updtIndex + 1, recordId);
        stored = noteWrite(db, statement.execute(), "editing a " + info->table + " row");
    }
    startUpload(kind);
    return stored;
}

bool Track_SqliteObject::deleteSource(std::int64_t recordId, int kind)
{
    bool stored = false;
    if (const RecordKindInfo* info = RecordKinds::forStoreCode(kind)) {
        SqliteDatabase db = Database::open(m_strPath);
        // The row stays with 'D' so the deletion reaches the server; updt keeps the last edit.
        stored = noteWrite(db, db.execute("UPDATE " + info->table + " SET Action = 'D', flag = '0' WHERE RecordID = ?1", { recordId }),
            "deleting a " + info->table + " row");
    }
    startUpload(kind);
    return stored;
}

bool Track_SqliteObject::noteWrite(const SqliteDatabase& db, bool ran, const std::string& what)
{
    m_lastWriteProblem = ran ? DatabaseProblem::None : Database::problemAfterFailedWrite(db);
    if (!ran)
        platform::Log::error("record store: " + what + " failed: " + Database::describe(m_lastWriteProblem));
    return ran;
}

void Track_SqliteObject::startUpload(int kind)
{
    // The connection above is closed by now, so the upload thread never waits on it.
    if (const RecordKindInfo* info = RecordKinds::forStoreCode(kind))
        Quovis::UploadRecord(info->uploadNumber);
}

const std::vector<int>& Track_SqliteObject::changeDate(int direction, const DateFields& from)
{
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
    if (!readNumber(parts[0], year) || !readNumber(parts[1], month) || !readNumber(parts[2], day)
        || month < 1 || month > 12 || day < 1 || day > platform::calendar::daysInMonth(year, month))
        return notBorn;

    const auto born = static_cast<std::int64_t>(std::floor(platform::Clock::fromLocal(year, month, day)));
    const auto now = static_cast<std::int64_t>(std::floor(platform::Clock::shared()->now()));
    if (born > now)
        return notBorn;

    // Day numbers change at 00:00 UTC, not at local midnight.
    auto dayNumber = [](std::int64_t seconds) {
        std::int64_t d = seconds / 86400;
        return (seconds % 86400 < 0) ? d - 1 : d;
    };
    const std::int64_t n = dayNumber(now) - dayNumber(born);
    if (n == 0)
        return "今天";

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
