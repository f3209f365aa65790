#pragma once

#include "app/model/core/DateFields.h"

#include <array>
#include <string>
#include <vector>

// Seven days of the log at a glance: per day the hours of sleep, the number of feedings and
// the volume of those whose volume is a number, and the diapers by colour. A period that runs
// over midnight is stored as one record per day, so each day counts its own part. UI-free;
// the days are read from the record tables.
class WeekSummary {
public:
    static constexpr int days = 7;
    static constexpr int colours = 5;

    struct Day {
        DateFields date;
        int sleepMinutes = 0;
        int feedings = 0;
        double volume = 0;     // sum of the volumes that are numbers
        int measuredFeedings = 0;
        std::array<int, colours> diapers {}; // by colour index 0-4
        int otherDiapers = 0;  // a colour outside 0-4 (a downloaded record)
        int diaperCount() const;
    };

    // The seven days ending on `lastDay`, oldest first.
    static std::vector<Day> read(const DateFields& lastDay);

    // The minutes of one stored period "HH:MM"-"HH:MM" on its day, the part the record home
    // draws (RecordTime::periodOnDay): an end of 23:59, or one before the start, is the day's
    // end. 0 when either is no time.
    static int periodMinutes(const std::string& start, const std::string& end);
};
