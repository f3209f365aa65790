#pragma once

#include "app/model/core/DateFields.h"
#include "app/model/records/RecordFigures.h"

#include <string>
#include <vector>

// Seven days of the log at a glance: per day the hours of sleep, the number of feedings and
// the volume of those whose volume is a number, and the diapers by colour. A period that runs
// over midnight is stored as one record per day, so each day counts its own part. The figures
// are RecordFigures', so the week agrees with the charts and the report.
class WeekSummary {
public:
    static constexpr int days = 7;
    static constexpr int colours = RecordFigures::colours;

    using Day = RecordFigures::Day;

    // The seven days ending on `lastDay`, oldest first.
    static std::vector<Day> read(const DateFields& lastDay);

    // The minutes of one stored period "HH:MM"-"HH:MM" of a day; an end of 23:59 is the day's
    // end, as a split period writes it. 0 when either is no time or the end lies before the start.
    static int periodMinutes(const std::string& start, const std::string& end);
};
