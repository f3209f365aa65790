#include "app/model/records/RecordRange.h"

#include "app/model/core/Database.h"
#include "app/model/records/GrowthCurve.h"
#include "app/model/records/RecordTime.h"

#include <charconv>
#include <string>
#include <unordered_map>

namespace {

std::optional<int> wholeNumber(const std::string& text)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Runs `sql` (Date first, then the kind's columns) over the range and hands each row to `take`
// with the index of its day.
template<class Take>
void readKind(const SqliteDatabase& db, const char* sql, const std::vector<std::string>& dayTexts,
    const std::unordered_map<std::string, std::size_t>& dayIndex, Take take)
{
    SqliteStatement statement = db.prepare(sql);
    statement.bind(1, dayTexts.front()).bind(2, dayTexts.back());
    // The Date index hands the rows over day by day, so most rows are the day of the one before.
    std::string lastText;
    std::optional<std::size_t> last;
    while (statement.step()) {
        std::string text = statement.text(0);
        if (text != lastText) {
            auto it = dayIndex.find(text);
            last = it == dayIndex.end() ? std::nullopt : std::optional<std::size_t>(it->second);
            lastText = std::move(text);
        }
        if (last)
            take(*last, statement);
    }
}

}

std::vector<RecordRange::Day> RecordRange::read(const DateFields& first, int count)
{
    Database::createEditableCopyOfDatabaseIfNeeded();
    SqliteDatabase db = Database::open();
    return read(db, first, count);
}

std::vector<RecordRange::Day> RecordRange::read(const SqliteDatabase& db, const DateFields& first, int count)
{
    std::vector<Day> days;
    if (count <= 0)
        return days;
    const DateFields start { first.year, first.month, first.day, 0, 0 };
    std::vector<std::string> dayTexts;
    std::unordered_map<std::string, std::size_t> dayIndex;
    for (int i = 0; i < count; ++i) {
        Day day;
        day.date = platform::calendar::addDays(start, i);
        dayTexts.push_back(platform::calendar::dayText(day.date));
        dayIndex.emplace(dayTexts.back(), days.size());
        days.push_back(std::move(day));
    }
    if (!db.isOpen())
        return days;
    // Day texts are "yyyy-MM-dd", so the range is a range of texts and the Date index serves it.
    readKind(db, "SELECT Date, StartTime, EndTime FROM Sleeping WHERE Date BETWEEN ?1 AND ?2 AND Action <> 'D'", dayTexts, dayIndex,
        [&](std::size_t d, const SqliteStatement& row) {
            days[d].sleeps.push_back({ RecordTime::parseTime(row.text(1)), RecordTime::parseTime(row.text(2)) });
        });
    readKind(db, "SELECT Date, Time, Volume FROM feeding WHERE Date BETWEEN ?1 AND ?2 AND Action <> 'D'", dayTexts, dayIndex,
        [&](std::size_t d, const SqliteStatement& row) {
            days[d].feedings.push_back({ RecordTime::parseTime(row.text(1)), GrowthCurve::number(row.text(2)) });
        });
    readKind(db, "SELECT Date, Time, Color FROM Diapers WHERE Date BETWEEN ?1 AND ?2 AND Action <> 'D'", dayTexts, dayIndex,
        [&](std::size_t d, const SqliteStatement& row) {
            days[d].diapers.push_back({ RecordTime::parseTime(row.text(1)), wholeNumber(row.text(2)) });
        });
    return days;
}
