/*
 * Turns a run of recorded days into chart data. Figures and feeding intervals are worked out over
 * the whole range, then one loop over the shown tail fills the lists in step, so the same index
 * means the same day in each.
 */
#include "app/model/records/RecordCharts.h"

#include "app/model/records/ChartLook.h"

#include <algorithm>

RecordCharts RecordCharts::read(const DateFields& lastDay, int shown, std::optional<DateFields> born)
{
    // For 7 shown days this reads 13, starting 12 days before lastDay so that lastDay itself is
    // the thirteenth.
    const int count = daysToRead(std::max(shown, 1));
    return of(RecordRange::read(platform::calendar::addDays(lastDay, -(count - 1)), count), shown, born);
}

RecordCharts RecordCharts::of(const std::vector<RecordRange::Day>& range, int shown, std::optional<DateFields> born)
{
    RecordCharts charts;
    // With 13 days read and 7 shown, first is 6; days 0 to 5 only feed the averages. A range no
    // longer than shown starts at 0.
    const std::size_t first = range.size() > static_cast<std::size_t>(std::max(shown, 0)) ? range.size() - static_cast<std::size_t>(shown) : 0;
    charts.pattern = SleepPattern::of(range, shown);
    const auto figures = RecordFigures::ofDays(range);
    const auto intervals = RecordFigures::feedingIntervals(range);

    charts.totals[Intervals] = { "喂奶间隔（小时）", {}, {}, {}, ChartLook::accent };
    charts.totals[Feedings] = { "喂奶（次）", {}, {}, {}, ChartLook::accent };
    charts.totals[Volume] = { "奶量（ml）", {}, {}, {}, ChartLook::accent };
    charts.totals[Sleep] = { "睡眠（小时）", {}, {}, {}, ChartLook::sleep };
    for (std::size_t d = first; d < range.size(); ++d) {
        const RecordFigures::Day& day = figures[d];
        charts.days.push_back(day.date);
        charts.figures.push_back(day);
        const RecordFigures::Averages average = RecordFigures::averageEndingAt(figures, d, averageDays, born);
        auto add = [&](Total total, std::optional<double> value, std::optional<double> mean) {
            charts.totals[total].days.push_back(day.date);
            charts.totals[total].values.push_back(value);
            // No counted day in the window leaves a gap in the average line, not a zero.
            charts.totals[total].average.push_back(average.days ? mean : std::nullopt);
        };
        add(Intervals, RecordFigures::meanIntervalHours(intervals, d, 1), RecordFigures::meanIntervalHours(intervals, d, averageDays));
        add(Feedings, day.feedings, average.feedings);
        add(Volume, day.volume, average.volume);
        add(Sleep, day.sleepMinutes / 60.0, average.sleepHours);
    }
    return charts;
}
