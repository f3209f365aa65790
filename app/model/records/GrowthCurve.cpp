/*
 * Turns the text of stored growth records into weight and length points, and words the latest one
 * as a percentile. read only fetches the rows; fromRows parses, filters and sorts them without
 * touching the database. One record can add to both lists, to one or to neither. percentileText
 * relies on the resulting order, since it takes the last point as the latest.
 */
#include "app/model/records/GrowthCurve.h"

#include "app/model/records/RecordTime.h"

#include "app/model/core/Database.h"

#include "platform/base/Calendar.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <tuple>

namespace {

int dayNumber(const DateFields& day)
{
    // Days since 1970-01-01 of a calendar day, by the civil-from-days rule (no time zone).
    const int y = day.year - (day.month <= 2 ? 1 : 0);
    // An era is 400 years, or 146097 days. Subtracting 399 makes the division round down for
    // negative years.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Months count from March as 0, which puts the leap day at the very end of the year.
    const int mp = (day.month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + day.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1970-01-01 has y 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 is
    // 0.
    return era * 146097 + doe - 719468;
}

std::string text(const RecordTables::SourceArray& rows, std::size_t column, std::size_t row)
{
    // Columns may be shorter than the first one; a missing cell reads as empty text, which number
    // refuses.
    return column < rows.size() && row < rows[column].size() ? RecordTables::textOf(rows[column][row]) : std::string();
}

}

std::optional<double> GrowthCurve::number(std::string_view text)
{
    // Most stored numbers are whole (a feeding's 120 ml): their digits make the value exactly.
    bool whole = !text.empty() && text.size() <= 9;
    // Nine digits at most, so the sum fits even a 32-bit long.
    long digits = 0;
    for (std::size_t i = 0; whole && i < text.size(); ++i) {
        whole = text[i] >= '0' && text[i] <= '9';
        digits = digits * 10 + (text[i] - '0');
    }
    if (whole)
        return digits > 0 ? std::optional<double>(static_cast<double>(digits)) : std::nullopt;
    // from_chars alone would also take "-3", "1e3" and "inf"; this check refuses them first.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos)
        return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check catches text that parses only in part, such as "1.2.3".
    if (ec != std::errc() || end != text.data() + text.size() || !(value > 0) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> GrowthCurve::ageInDays(const std::string& birthday, const DateFields& day)
{
    auto born = platform::calendar::parseDay(birthday);
    if (!born)
        return std::nullopt;
    const int age = platform::calendar::daysBetween(*born, day);
    return age >= 0 ? std::optional<int>(age) : std::nullopt;
}

GrowthCurve::Measurements GrowthCurve::read(const std::string& birthday)
{
    return fromRows(birthday, RecordTables::read(Database::path(), RecordKinds::of(RecordKind::Growth), RecordTables::Columns::DayList, std::nullopt));
}

GrowthCurve::Measurements GrowthCurve::fromRows(const std::string& birthday, const RecordTables::SourceArray& rows)
{
    Measurements out;
    auto born = platform::calendar::parseDay(birthday);
    if (!born || rows.empty())
        return out;
    struct Entry {
        int age;
        int minute;
        std::optional<double> kg;
        std::optional<double> cm;
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < rows[0].size(); ++i) {
        auto day = platform::calendar::parseDay(text(rows, 0, i));
        if (!day)
            continue;
        // A record on the birthday has age 0 and is kept.
        const int age = dayNumber(*day) - dayNumber(*born);
        if (age < 0 || age > GrowthStandard::lastDay)
            continue;
        auto pounds = number(text(rows, 4, i));
        // A record without a readable time counts as midnight and sorts first in its day. Pounds
        // become kilograms here: 14 gives 6.35.
        entries.push_back({ age, RecordTime::parseTime(text(rows, 2, i)).value_or(0),
            pounds ? std::optional<double>(*pounds * kilogramsPerPound) : std::nullopt, number(text(rows, 3, i)) });
    }
    // Stable, so of two records with the same day and minute the later row stays last and counts
    // as the latest.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return std::tie(a.age, a.minute) < std::tie(b.age, b.minute); });
    for (const auto& e : entries) {
        if (e.kg)
            out.weight.push_back({ e.age, *e.kg });
        if (e.cm)
            out.length.push_back({ e.age, *e.cm });
    }
    return out;
}

std::string GrowthCurve::percentileText(GrowthStandard::Measure measure, GrowthStandard::Sex sex, const std::vector<Point>& points, const GrowthStandard& standard)
{
    if (points.empty())
        return {};
    const Point& latest = points.back();
    auto lms = standard.lms(measure, sex, latest.ageDays);
    if (!lms)
        return {};
    const std::string name = measure == GrowthStandard::Measure::Weight ? "体重" : "身高";
    const double p = GrowthStandard::percentile(GrowthStandard::zScore(measure, *lms, latest.value));
    if (p < 1)
        return name + " 低于第1百分位";
    // From 99.5 on, rounding would print a 100th percentile.
    if (p >= 99.5)
        return name + " 高于第99百分位";
    return name + " 第" + std::to_string(static_cast<int>(std::lround(p))) + "百分位";
}
