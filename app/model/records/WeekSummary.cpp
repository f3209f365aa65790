#include "app/model/records/WeekSummary.h"

#include "app/model/records/GrowthCurve.h"
#include "app/model/records/RecordKind.h"
#include "app/model/records/RecordTables.h"
#include "app/model/records/RecordTime.h"

#include "app/model/core/Database.h"

#include "platform/base/Calendar.h"

#include <charconv>

namespace {

std::string cell(const RecordTables::SourceArray& source, std::size_t column, std::size_t row)
{
    return column < source.size() && row < source[column].size() ? RecordTables::textOf(source[column][row]) : std::string();
}

std::size_t rowCount(const RecordTables::SourceArray& source)
{
    return source.empty() ? 0 : source[0].size();
}

std::optional<int> colourIndex(const std::string& text)
{
    int value = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}

int WeekSummary::Day::diaperCount() const
{
    int total = otherDiapers;
    for (int n : diapers)
        total += n;
    return total;
}

int WeekSummary::periodMinutes(const std::string& start, const std::string& end)
{
    const auto span = RecordTime::periodOnDay(start, end);
    return span ? span->until - span->from : 0;
}

std::vector<WeekSummary::Day> WeekSummary::read(const DateFields& lastDay)
{
    // Through the thread's kept read connection: 21 reads of a prepared statement each.
    const std::filesystem::path file = Database::path();
    auto readDay = [&file](RecordKind kind, RecordTables::Columns columns, const std::string& day) {
        return RecordTables::read(file, RecordKinds::of(kind), columns, day);
    };
    const DateFields last { lastDay.year, lastDay.month, lastDay.day, 0, 0 };
    std::vector<Day> week;
    for (int i = days - 1; i >= 0; --i) {
        Day day;
        day.date = platform::calendar::addDays(last, -i);
        const std::string text = platform::calendar::dayText(day.date);

        const auto sleep = readDay(RecordKind::Sleeping, RecordTables::Columns::DayView, text);
        for (std::size_t r = 0; r < rowCount(sleep); ++r)
            day.sleepMinutes += periodMinutes(cell(sleep, 0, r), cell(sleep, 1, r));

        // Day list of feedings: RecordID, Time, Volume, FoodType, Content.
        const auto feeding = readDay(RecordKind::Feeding, RecordTables::Columns::DayList, text);
        day.feedings = static_cast<int>(rowCount(feeding));
        for (std::size_t r = 0; r < rowCount(feeding); ++r) {
            if (auto volume = GrowthCurve::number(cell(feeding, 2, r))) {
                day.volume += *volume;
                ++day.measuredFeedings;
            }
        }

        // Day list of diapers: RecordID, Time, Color, Content.
        const auto diapers = readDay(RecordKind::Diapers, RecordTables::Columns::DayList, text);
        for (std::size_t r = 0; r < rowCount(diapers); ++r) {
            auto colour = colourIndex(cell(diapers, 2, r));
            if (colour && *colour >= 0 && *colour < colours)
                ++day.diapers[static_cast<std::size_t>(*colour)];
            else
                ++day.otherDiapers;
        }
        week.push_back(day);
    }
    return week;
}
