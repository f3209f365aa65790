#include "app/model/records/NightJoin.h"

#include "platform/base/Calendar.h"

#include <algorithm>

namespace calendar = platform::calendar;

namespace {

DateFields at(const DateFields& day, const std::string& time)
{
    const auto t = calendar::parseTime(time);
    return { day.year, day.month, day.day, t ? t->hour : 0, t ? t->minute : 0 };
}

bool isNextDay(const DateFields& earlier, const DateFields& later)
{
    return calendar::daysBetween(earlier, later) == 1;
}

}

bool NightJoin::endsAtMidnight(const std::string& end)
{
    return end == "23:59";
}

bool NightJoin::startsAtMidnight(const std::string& start)
{
    return start == "00:00";
}

int NightJoin::Period::minutes() const
{
    return static_cast<int>((calendar::toEpoch(end) - calendar::toEpoch(start)) / 60);
}

std::vector<NightJoin::Period> NightJoin::join(const std::vector<Piece>& pieces)
{
    const std::size_t n = pieces.size();
    // next[i]: the piece that goes on from piece i; taken[j]: whether j goes on from another.
    std::vector<std::optional<std::size_t>> next(n);
    std::vector<bool> taken(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        if (!endsAtMidnight(pieces[i].end))
            continue;
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i || taken[j] || !startsAtMidnight(pieces[j].start) || !isNextDay(pieces[i].day, pieces[j].day))
                continue;
            next[i] = j;
            taken[j] = true;
            break;
        }
    }
    std::vector<Period> periods;
    std::vector<bool> used(n, false);
    auto follow = [&](std::size_t first) {
        Period period;
        period.start = at(pieces[first].day, pieces[first].start);
        std::optional<std::size_t> piece = first;
        std::size_t last = first;
        // A circle cannot form (each step is one day later), but stop at a used piece anyway.
        while (piece && !used[*piece]) {
            used[*piece] = true;
            period.ids.push_back(pieces[*piece].id);
            last = *piece;
            piece = next[*piece];
        }
        period.end = at(pieces[last].day, pieces[last].end);
        periods.push_back(std::move(period));
    };
    for (std::size_t i = 0; i < n; ++i)
        if (!taken[i] && !used[i])
            follow(i);
    return periods;
}
