#pragma once

#include "app/model/core/DateFields.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Writes a period (a sleep, an "other" entry) as one record per calendar day: the first day
// up to 23:59, the last from 00:00 and every day between from 00:00 to 23:59. Pure: it
// returns the store operations in the order to run them, so any screen (or a later view of
// the week) can use it. Each piece carries the same extra fields (the remark, a title).
class PeriodSplit {
public:
    using Fields = std::map<std::string, std::string>;

    struct Operation {
        // Withdraw takes back a record just written (the quick log's undo): a row never sent
        // goes, one the server may have is deleted as Delete does.
        enum Kind { Add, Update, Delete, Withdraw };
        Kind kind = Add;
        Fields fields;             // the store map (Date, StartTime, EndTime, ...) of Add and Update
        std::int64_t recordId = 0; // the record of Update and Delete
        friend bool operator==(const Operation&, const Operation&) = default;
    };

    struct Period {
        DateFields start;          // day and time of both ends, each in its own year
        DateFields end;
        Fields carried;            // written into every piece: Content, and Title for others
    };

    // Whether the end lies before the start (full date-times compared); such a period is
    // refused and splits into nothing.
    static bool endsBeforeStart(const Period& period);

    // The operations for the day list showing `shownDay`. Editing `edited` (a record of the
    // shown day): the piece of the period's first or last day that falls on the shown day
    // replaces it; without such a piece it is deleted and every piece added.
    static std::vector<Operation> split(const Period& period, const DateFields& shownDay, std::optional<std::int64_t> edited);
};
