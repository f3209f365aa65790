/*
 * Adds up each day of a RecordRange and derives averages and feeding intervals from the sums.
 * Averages work on the output of ofDay and ofDays, while feedingIntervals goes back to the raw
 * days, because it needs the single times; its result is what meanIntervalHours takes. Nothing is
 * kept between calls.
 */
#include "app/model/records/RecordFigures.h"

#include "app/model/records/RecordTime.h"

#include <algorithm>

namespace {

constexpr int minutesPerDay = 24 * 60;

}

int RecordFigures::Day::diaperCount() const
{
    int total = otherDiapers;
    for (int n : diapers)
        total += n;
    return total;
}

int RecordFigures::sleepMinutes(std::optional<int> start, std::optional<int> end)
{
    // The record home's rule: an end of 23:59, or one before the start, runs to midnight.
    const auto span = RecordTime::periodOnDay(start, end);
    return span ? span->until - span->from : 0;
}

RecordFigures::Day RecordFigures::ofDay(const RecordRange::Day& source)
{
    Day day;
    day.date = source.date;
    day.sleeps = static_cast<int>(source.sleeps.size());
    for (const auto& sleep : source.sleeps)
        day.sleepMinutes += sleepMinutes(sleep.start, sleep.end);
    day.feedings = static_cast<int>(source.feedings.size());
    for (const auto& feeding : source.feedings) {
        // A feeding without a numeric volume still counts in `feedings`, but adds nothing to the
        // volume or to measuredFeedings.
        if (feeding.volume) {
            day.volume += *feeding.volume;
            ++day.measuredFeedings;
        }
    }
    for (const auto& diaper : source.diapers) {
        // The range test guards the array index: colour 5 or a missing colour goes to
        // otherDiapers, which diaperCount includes.
        if (diaper.colour && *diaper.colour >= 0 && *diaper.colour < colours)
            ++day.diapers[static_cast<std::size_t>(*diaper.colour)];
        else
            ++day.otherDiapers;
    }
    return day;
}

std::vector<RecordFigures::Day> RecordFigures::ofDays(const std::vector<RecordRange::Day>& days)
{
    std::vector<Day> out;
    out.reserve(days.size());
    for (const auto& day : days)
        out.push_back(ofDay(day));
    return out;
}

RecordFigures::Averages RecordFigures::average(const std::vector<Day>& days, int count, std::optional<DateFields> born)
{
    // Without this, size() - 1 would wrap around on an empty list.
    if (days.empty())
        return {};
    return averageEndingAt(days, days.size() - 1, count, born);
}

RecordFigures::Averages RecordFigures::averageEndingAt(const std::vector<Day>& days, std::size_t last, int count, std::optional<DateFields> born)
{
    Averages out;
    if (last >= days.size() || count <= 0)
        return out;
    // With last 9 and count 7 the window is days 3 to 9; with last 2 it starts at 0. Comparing
    // first keeps the unsigned subtraction from wrapping.
    std::size_t first = last + 1 > static_cast<std::size_t>(count) ? last + 1 - static_cast<std::size_t>(count) : 0;
    // Searched over all of `days`, not just the window. If no day has records this gives the end,
    // the loop does not run and the averages stay zero.
    const auto logBegins = std::find_if(days.begin(), days.end(), [](const Day& d) { return d.hasRecords(); });
    first = std::max(first, static_cast<std::size_t>(logBegins - days.begin()));
    for (std::size_t i = first; i <= last; ++i) {
        const Day& day = days[i];
        // The birthday itself compares equal and is counted.
        if (born && platform::calendar::compareDays(day.date, *born) < 0)
            continue;
        ++out.days;
        out.feedings += day.feedings;
        out.volume += day.volume;
        out.sleepHours += day.sleepMinutes / 60.0;
        out.diapers += day.diaperCount();
        for (std::size_t c = 0; c < day.diapers.size(); ++c)
            out.byColour[c] += day.diapers[c];
        out.otherDiapers += day.otherDiapers;
    }
    if (out.days == 0)
        return out;
    const double n = out.days;
    out.feedings /= n;
    out.volume /= n;
    out.sleepHours /= n;
    out.diapers /= n;
    for (double& c : out.byColour)
        c /= n;
    out.otherDiapers /= n;
    return out;
}

std::vector<std::vector<int>> RecordFigures::feedingIntervals(const std::vector<RecordRange::Day>& days)
{
    std::vector<std::vector<int>> out(days.size());
    bool chained = false; // whether `previous` is a feeding of this day or the day before
    int previous = 0;     // minutes from the midnight of the first day
    std::vector<int> times;
    for (std::size_t d = 0; d < days.size(); ++d) {
        times.clear();
        // Counting from the first midnight lets intervals cross days: 23:00 on day 0 is 1380,
        // 02:00 on day 1 is 1560, and the 180 minutes between go to day 1.
        for (const auto& feeding : days[d].feedings)
            if (feeding.time)
                times.push_back(static_cast<int>(d) * minutesPerDay + *feeding.time);
        // A day whose feedings all lack a readable time breaks the chain as well.
        if (times.empty()) {
            chained = false;
            continue;
        }
        std::sort(times.begin(), times.end());
        out[d].reserve(times.size());
        for (int t : times) {
            if (chained)
                out[d].push_back(t - previous);
            previous = t;
            chained = true;
        }
    }
    return out;
}

std::optional<double> RecordFigures::meanIntervalHours(const std::vector<std::vector<int>>& intervals, std::size_t last, int window)
{
    if (last >= intervals.size() || window <= 0)
        return std::nullopt;
    const std::size_t first = last + 1 > static_cast<std::size_t>(window) ? last + 1 - static_cast<std::size_t>(window) : 0;
    double total = 0;
    std::size_t count = 0;
    for (std::size_t d = first; d <= last; ++d) {
        for (int minutes : intervals[d])
            total += minutes;
        count += intervals[d].size();
    }
    if (count == 0)
        return std::nullopt;
    // Each interval weighs the same, whatever its day: 120 and 180 on one day and 240 on the next
    // give 540 / 3 / 60 = 3 hours.
    return total / static_cast<double>(count) / 60.0;
}
