#pragma once

#include "app/model/core/DateFields.h"

#include <optional>
#include <vector>

namespace velnor::common {
class SqliteDatabase;
}
using velnor::common::SqliteDatabase;

// The records of consecutive days that the figures and charts are made from: per day its
// sleeps, feedings and diapers, read in one query per kind over the whole range (the charts
// read a month at once). A row belongs to a day when its Date is that day's "yyyy-MM-dd",
// exactly as the day lists find it; deleted rows are left out. Times are minutes since
// midnight, none for text that is no time; a volume is a plain number or none.
class RecordRange {
public:
    struct Sleep {
        std::optional<int> start;
        std::optional<int> end; // 23:59 is stored for "until midnight"
    };
    struct Feeding {
        std::optional<int> time;
        std::optional<double> volume;
    };
    struct Diaper {
        std::optional<int> time;
        std::optional<int> colour; // the stored colour index, whatever its value
    };
    struct Day {
        DateFields date;
        std::vector<Sleep> sleeps;
        std::vector<Feeding> feedings;
        std::vector<Diaper> diapers;
    };

    // `count` days from `first` on, oldest first; days without records are there, empty.
    static std::vector<Day> read(const DateFields& first, int count);
    // The same on a connection of the caller's (a report reads everything in one transaction).
    static std::vector<Day> read(const SqliteDatabase& db, const DateFields& first, int count);
};
