#pragma once

#include "app/model/core/DateFields.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A period the editors stored as one record per day (a night's sleep: 22:10-23:59 on one day,
// 00:00-06:55 on the next) read back as the one period it was. Pure: the sleep day list and
// any drawing of nights use the same rule.
//
// The rule, from the pieces' times alone: a piece that ends at 23:59 goes on in a piece of the
// next day that starts at 00:00; that one goes on again when it ends at 23:59 (a whole day).
// A piece starting at 00:00 with no such piece before it is a period of its own (a sleep that
// really starts at midnight), and a piece whose partner was deleted stands alone again. When
// two pieces could follow the same one, the first in the given order is taken, and each
// piece belongs to one period only.
class NightJoin {
public:
    struct Piece {
        std::int64_t id = 0;
        DateFields day;     // year, month and day of the piece's Date
        std::string start;  // "HH:MM" as stored
        std::string end;
    };

    struct Period {
        std::vector<std::int64_t> ids; // the pieces, first day first
        DateFields start;              // day and time of the first piece's start
        DateFields end;                // day and time of the last piece's end
        bool joined() const { return ids.size() > 1; }
        // The true length in minutes, from the first start to the last end.
        int minutes() const;
    };

    // Every period of the pieces, in the order of the piece each starts with. A piece whose
    // times are unreadable is a period of its own, with the start and end at 00:00.
    static std::vector<Period> join(const std::vector<Piece>& pieces);

    // The rule on what it looks at of a piece: its day as a number (the next day one more),
    // and whether it starts at 00:00 and ends at 23:59. Callers that count in minutes give it
    // these without making the stored texts.
    struct Link {
        std::int64_t day = 0;
        bool startsAtMidnight = false;
        bool endsAtMidnight = false;
    };
    // The periods as the indexes of their pieces in `links` (first day first), in the order of
    // the piece each starts with.
    static std::vector<std::vector<std::size_t>> chains(const std::vector<Link>& links);

    // Whether a stored piece may go on into the next day, or go on from the day before.
    static bool endsAtMidnight(const std::string& end);
    static bool startsAtMidnight(const std::string& start);

    // The most days a period of whole days is followed back or forward when a list reads the
    // days around the one it shows (a sleep is far shorter; an "other" entry may be long).
    static constexpr int maxDays = 62;
};
