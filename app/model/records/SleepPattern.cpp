/*
 * Builds the chart's columns from a range of days in two passes: sleeps become pieces, are joined
 * across midnight and cut again per day, then feedings and diapers become marks. Both passes shift
 * range indexes by the first shown day, so column 0 is the oldest day drawn.
 */
#include "app/model/records/SleepPattern.h"

#include "app/model/records/RecordFigures.h"
#include "app/model/records/SleepJoin.h"

#include <algorithm>

namespace {

constexpr int minutesPerDay = 24 * 60;

}

SleepPattern SleepPattern::of(const std::vector<RecordRange::Day>& range, int columns)
{
    SleepPattern pattern;
    const int total = static_cast<int>(range.size());
    // More columns than days shows every day; a negative number shows none.
    const int shown = std::clamp(columns, 0, total);
    const int first = total - shown; // the range's index of column 0
    pattern.days.reserve(static_cast<std::size_t>(shown));
    for (int d = first; d < total; ++d)
        pattern.days.push_back(range[static_cast<std::size_t>(d)].date);

    std::vector<SleepJoin::Piece> pieces;
    // Starts at day 0, not at the first column, so a night begun before the shown days can still
    // be joined.
    for (int d = 0; d < total; ++d) {
        for (const auto& sleep : range[static_cast<std::size_t>(d)].sleeps) {
            // The same minutes the day's figures count, so the bars add up to its sleep.
            const int minutes = RecordFigures::sleepMinutes(sleep.start, sleep.end);
            if (minutes > 0)
                pieces.push_back({ d, *sleep.start, *sleep.start + minutes });
        }
    }
    for (const auto& period : SleepJoin::joinAcrossMidnight(pieces)) {
        // With first at 4, a sleep from day 3 22:00 to day 4 06:00 is 5640 to 6120; the loop
        // starts at day 4 and gives column 0 a bar from 0 to 360, joined above. A period ending
        // exactly at midnight adds no bar to the next day.
        for (int d = std::max(first, period.start / minutesPerDay); d * minutesPerDay < period.end && d < total; ++d) {
            const int dayStart = d * minutesPerDay;
            const int from = std::max(period.start, dayStart);
            const int to = std::min(period.end, dayStart + minutesPerDay);
            if (to > from)
                pattern.sleeps.push_back({ d - first, from - dayStart, to - dayStart, period.start < dayStart, period.end > dayStart + minutesPerDay });
        }
    }
    std::size_t feedings = 0, diapers = 0;
    for (int d = first; d < total; ++d) {
        feedings += range[static_cast<std::size_t>(d)].feedings.size();
        diapers += range[static_cast<std::size_t>(d)].diapers.size();
    }
    pattern.feedings.reserve(feedings);
    pattern.diapers.reserve(diapers);
    // Entries without a time get no mark, so the reserved sizes are upper bounds.
    for (int d = first; d < total; ++d) {
        const auto& day = range[static_cast<std::size_t>(d)];
        for (const auto& feeding : day.feedings)
            if (feeding.time)
                pattern.feedings.push_back({ d - first, *feeding.time, std::nullopt });
        for (const auto& diaper : day.diapers)
            if (diaper.time)
                pattern.diapers.push_back({ d - first, *diaper.time, diaper.colour });
    }
    return pattern;
}

int SleepPattern::sleepMinutes(int column) const
{
    int total = 0;
    // Bars are already cut at midnight, so each adds only its own day's minutes.
    for (const auto& bar : sleeps)
        if (bar.column == column)
            total += bar.end - bar.start;
    return total;
}
