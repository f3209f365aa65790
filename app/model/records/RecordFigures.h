#pragma once

#include "app/model/core/DateFields.h"
#include "app/model/records/RecordRange.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

// The one place where the log's figures are computed: what a day adds up to (sleep, feedings
// and their volume, diapers by colour), the averages over a period and the intervals between
// feedings. The week, the charts and the report all take their numbers from here, so they
// agree. Pure, over the days of a RecordRange.
class RecordFigures {
public:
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
        bool hasRecords() const { return feedings > 0 || diaperCount() > 0 || sleeps > 0; }
        int sleeps = 0;        // stored sleep records of the day, readable or not
    };

    struct Averages {
        int days = 0;          // the days averaged over (none before the birthday)
        double feedings = 0;   // a day
        double volume = 0;     // ml a day, of the volumes that are numbers
        double sleepHours = 0; // a day
        double diapers = 0;    // a day, all colours
        std::array<double, colours> byColour {};
        double otherDiapers = 0;
    };

    // The minutes one stored piece of a period adds to its day: an end of 23:59 is the day's
    // end, as a split period writes it, and so is an end before the start (the record home's
    // rule, RecordTime::periodOnDay); 0 when either is no time.
    static int sleepMinutes(std::optional<int> start, std::optional<int> end);

    static Day ofDay(const RecordRange::Day& day);
    static std::vector<Day> ofDays(const std::vector<RecordRange::Day>& days);

    // The averages a day over the last `count` of `days` (fewer when fewer were read), leaving
    // out the days before `born` when a birthday is given and the days before the first of
    // `days` that holds a record (the log had not begun). Every later day counts, with or
    // without records, so a day of nothing lowers the average.
    static Averages average(const std::vector<Day>& days, int count, std::optional<DateFields> born = std::nullopt);
    // The same over the `count` days ending on day `last` (an index into `days`).
    static Averages averageEndingAt(const std::vector<Day>& days, std::size_t last, int count, std::optional<DateFields> born = std::nullopt);

    // Per day, the minutes from each feeding to the one before it: within the day in the order
    // of their times, and from the last feeding of the day before to the day's first. Feedings
    // whose time is no time are left out; a day without feedings breaks the chain.
    static std::vector<std::vector<int>> feedingIntervals(const std::vector<RecordRange::Day>& days);
    // The mean in hours of the intervals of the `window` days ending on day `last` (an index
    // into `intervals`); none when those days hold none.
    static std::optional<double> meanIntervalHours(const std::vector<std::vector<int>>& intervals, std::size_t last, int window);
};
