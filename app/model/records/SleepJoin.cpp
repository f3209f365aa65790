#include "app/model/records/SleepJoin.h"

#include "app/model/records/NightJoin.h"

#include <algorithm>

namespace {

constexpr int minutesPerDay = 24 * 60;

}

std::vector<SleepJoin::Period> SleepJoin::joinAcrossMidnight(const std::vector<Piece>& pieces)
{
    // The rule is NightJoin's, the one the sleep day list uses, on what the stored texts would
    // say: a start of 0 is "00:00", an end at the day's last minute or later is "23:59".
    std::vector<std::size_t> order(pieces.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return pieces[a].day != pieces[b].day ? pieces[a].day < pieces[b].day : pieces[a].start < pieces[b].start;
    });
    std::vector<NightJoin::Link> links;
    links.reserve(order.size());
    for (std::size_t i : order)
        links.push_back({ pieces[i].day, pieces[i].start == 0, pieces[i].end >= minutesPerDay - 1 });
    std::vector<Period> periods;
    for (const auto& chain : NightJoin::chains(links)) {
        const Piece& first = pieces[order[chain.front()]];
        const Piece& last = pieces[order[chain.back()]];
        periods.push_back({ first.day * minutesPerDay + first.start, last.day * minutesPerDay + last.end });
    }
    std::stable_sort(periods.begin(), periods.end(), [](const Period& a, const Period& b) { return a.start < b.start; });
    return periods;
}
