#pragma once

#include "app/model/core/DateFields.h"
#include "app/model/records/RecordRange.h"

#include <optional>
#include <vector>

// The pattern of days the charts draw: one column per day, its 24 hours from top to bottom,
// the sleeps as bars (the pieces of one night joined, then cut again at each midnight so the
// bar runs on in the next column), the feedings and diapers as marks at their times. Pure.
class SleepPattern {
public:
    struct Bar {
        int column = 0;
        int start = 0;            // minutes of the column's day
        int end = 0;              // up to 1440
        bool joinedAbove = false; // the sleep began the day before and runs on from midnight
        bool joinedBelow = false; // the sleep runs on past midnight into the next column
        friend bool operator==(const Bar&, const Bar&) = default;
    };
    struct Mark {
        int column = 0;
        int minute = 0;
        std::optional<int> colour; // a diaper's stored colour
    };

    std::vector<DateFields> days; // the columns, oldest first
    std::vector<Bar> sleeps;
    std::vector<Mark> feedings;
    std::vector<Mark> diapers;

    // The last `columns` days of `range` as columns. The days read before them only give the
    // beginning of a night that runs into the first column.
    static SleepPattern of(const std::vector<RecordRange::Day>& range, int columns);

    // What the bars of a column add up to (the figures' sleep of that day).
    int sleepMinutes(int column) const;
};
