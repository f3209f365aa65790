#pragma once

#include "app/model/core/DateFields.h"
#include "app/model/records/DailyChartPainter.h"
#include "app/model/records/RecordFigures.h"
#include "app/model/records/RecordRange.h"
#include "app/model/records/SleepPattern.h"

#include <array>
#include <optional>
#include <vector>

// What the charts show for the days ending on a day: the pattern, and the daily totals with
// their trailing seven-day averages (feeding intervals, feedings, volume, sleep hours). One
// read of the records serves all of them; every number comes from RecordFigures.
class RecordCharts {
public:
    static constexpr int averageDays = 7;
    enum Total { Intervals, Feedings, Volume, Sleep, totalCount };

    std::vector<DateFields> days;             // the days shown, oldest first
    std::vector<RecordFigures::Day> figures;  // their figures
    SleepPattern pattern;
    std::array<DailyChartPainter::Series, totalCount> totals;

    // The days to read for `shown` days: the averages of the first shown day reach six days back.
    static int daysToRead(int shown) { return shown + averageDays - 1; }

    // The `shown` days ending on `lastDay`, read from the database; days before `born` count
    // in no average.
    static RecordCharts read(const DateFields& lastDay, int shown, std::optional<DateFields> born = std::nullopt);
    // The same from days already read (at least daysToRead(shown) of them, the last the last shown).
    static RecordCharts of(const std::vector<RecordRange::Day>& range, int shown, std::optional<DateFields> born = std::nullopt);
};
