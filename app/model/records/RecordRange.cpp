#include "app/model/records/RecordRange.h"

#include "app/model/core/Database.h"
#include "app/model/core/ReadConnection.h"
#include "app/model/records/GrowthCurve.h"
#include "app/model/records/RecordTime.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

namespace {

std::optional<int> wholeNumber(std::string_view text)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Runs `statement` (Date first, then the kind's columns) over the range and adds what `make`
// makes of each row to the `list` of its day's records. `dayTexts` are the range's days in
// order, so a Date is found by a binary search; the columns are looked at in place, not copied.
template<class List, class Make>
void readKind(SqliteStatement& statement, const std::vector<std::string>& dayTexts, std::vector<RecordRange::Day>& days, List list, Make make)
{
    statement.bind(1, dayTexts.front()).bind(2, dayTexts.back());
    // The Date index hands the rows over day by day, so most rows are the day of the one before.
    std::optional<std::size_t> last;
    std::size_t lastCount = 0;
    while (statement.step()) {
        const std::string_view text = statement.textView(0);
        if (!last || dayTexts[*last] != text) {
            if (last)
                lastCount = (days[*last].*list).size();
            const auto it = std::lower_bound(dayTexts.begin(), dayTexts.end(), text);
            last = it != dayTexts.end() && *it == text ? std::optional<std::size_t>(static_cast<std::size_t>(it - dayTexts.begin())) : std::nullopt;
            // A day of the log holds about as many records of a kind as the day before.
            if (last)
                (days[*last].*list).reserve(lastCount);
        }
        if (last)
            (days[*last].*list).push_back(make(statement));
    }
}

// The days of the range, read with the statements `run(sql, read)` hands to `read`.
template<class Run>
std::vector<RecordRange::Day> readDays(const DateFields& first, int count, Run run)
{
    std::vector<RecordRange::Day> days;
    if (count <= 0)
        return days;
    const DateFields start { first.year, first.month, first.day, 0, 0 };
    std::vector<std::string> dayTexts;
    days.reserve(static_cast<std::size_t>(count));
    dayTexts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        RecordRange::Day day;
        day.date = platform::calendar::addDays(start, i);
        dayTexts.push_back(platform::calendar::dayText(day.date));
        days.push_back(std::move(day));
    }
    // Day texts are "yyyy-MM-dd", so the range is a range of texts and the Date index serves it.
    run("SELECT Date, StartTime, EndTime FROM Sleeping WHERE Date BETWEEN ?1 AND ?2 AND Action <> 'D'", [&](SqliteStatement& statement) {
        readKind(statement, dayTexts, days, &RecordRange::Day::sleeps, [](const SqliteStatement& row) {
            return RecordRange::Sleep { RecordTime::parseTime(row.textView(1)), RecordTime::parseTime(row.textView(2)) };
        });
    });
    run("SELECT Date, Time, Volume FROM feeding WHERE Date BETWEEN ?1 AND ?2 AND Action <> 'D'", [&](SqliteStatement& statement) {
        readKind(statement, dayTexts, days, &RecordRange::Day::feedings, [](const SqliteStatement& row) {
            return RecordRange::Feeding { RecordTime::parseTime(row.textView(1)), GrowthCurve::number(row.textView(2)) };
        });
    });
    run("SELECT Date, Time, Color FROM Diapers WHERE Date BETWEEN ?1 AND ?2 AND Action <> 'D'", [&](SqliteStatement& statement) {
        readKind(statement, dayTexts, days, &RecordRange::Day::diapers, [](const SqliteStatement& row) {
            return RecordRange::Diaper { RecordTime::parseTime(row.textView(1)), wholeNumber(row.textView(2)) };
        });
    });
    return days;
}

}

std::vector<RecordRange::Day> RecordRange::read(const DateFields& first, int count)
{
    Database::createEditableCopyOfDatabaseIfNeeded();
    // Through the thread's kept read connection, each query prepared once.
    const std::filesystem::path file = Database::path();
    return readDays(first, count, [&file](const char* sql, const auto& read) {
        ReadConnection::Read statement = ReadConnection::forThisThread().read(file, sql);
        if (statement.connected())
            read(*statement);
    });
}

std::vector<RecordRange::Day> RecordRange::read(const SqliteDatabase& db, const DateFields& first, int count)
{
    return readDays(first, count, [&db](const char* sql, const auto& read) {
        if (!db.isOpen())
            return;
        SqliteStatement statement = db.prepare(sql);
        read(statement);
    });
}
