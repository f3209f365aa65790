#include "app/model/records/SleepJoin.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

namespace {

constexpr int minutesPerDay = 24 * 60;

}

std::vector<SleepJoin::Period> SleepJoin::joinAcrossMidnight(const std::vector<Piece>& pieces)
{
    std::vector<std::size_t> order(pieces.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(pieces[a].day, pieces[a].start) < std::tie(pieces[b].day, pieces[b].start);
    });
    // The pieces that start at a midnight, by day, in stored order: the tails a head may take.
    std::map<int, std::vector<std::size_t>> fromMidnight;
    for (std::size_t i : order)
        if (pieces[i].start == 0)
            fromMidnight[pieces[i].day].push_back(i);

    std::vector<bool> taken(pieces.size(), false);
    std::vector<Period> periods;
    for (std::size_t i : order) {
        if (taken[i])
            continue;
        taken[i] = true;
        Period period { pieces[i].day * minutesPerDay + pieces[i].start, pieces[i].day * minutesPerDay + pieces[i].end };
        while (period.end % minutesPerDay == 0) {
            auto tails = fromMidnight.find(period.end / minutesPerDay);
            if (tails == fromMidnight.end())
                break;
            auto next = std::find_if(tails->second.begin(), tails->second.end(), [&](std::size_t t) { return !taken[t]; });
            if (next == tails->second.end())
                break;
            taken[*next] = true;
            period.end = pieces[*next].day * minutesPerDay + pieces[*next].end;
        }
        periods.push_back(period);
    }
    return periods;
}
