#pragma once

#include <vector>

// A sleep that runs past midnight is stored as one record per calendar day: a head piece
// ending 23:59, every day between whole (00:00 to 23:59) and a tail piece from 00:00. This
// joins such pieces back into the periods they were cut from, by NightJoin's rule (the one the
// sleep day list uses), for callers that count in minutes. Pure.
class SleepJoin {
public:
    // A stored piece: its day (an index, consecutive days counting up by one) and its start
    // and end in minutes of that day, an end of 1440 for the day's end (stored 23:59).
    struct Piece {
        int day = 0;
        int start = 0;
        int end = 0;
    };
    // A whole period in minutes from the midnight that starts day 0.
    struct Period {
        int start = 0;
        int end = 0;
        friend bool operator==(const Period&, const Period&) = default;
    };

    // A piece that ends at a midnight continues with a piece that starts at 00:00 of the next
    // day (the first stored, when several do), again and again; every other piece is a period
    // of its own. Periods come in the order of their starts.
    static std::vector<Period> joinAcrossMidnight(const std::vector<Piece>& pieces);
};
