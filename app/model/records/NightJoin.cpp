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

std::vector<std::vector<std::size_t>> NightJoin::chains(const std::vector<Link>& links)
{
    const std::size_t n = links.size();
    // The pieces that start at 00:00, by day and then in the given order: a piece that ends at
    // 23:59 takes the first of the next day's that no other piece took.
    std::vector<std::pair<std::int64_t, std::size_t>> starts;
    for (std::size_t j = 0; j < n; ++j)
        if (links[j].startsAtMidnight)
            starts.push_back({ links[j].day, j });
    std::sort(starts.begin(), starts.end());
    // next[i]: the piece that goes on from piece i; taken[j]: whether j goes on from another.
    std::vector<std::optional<std::size_t>> next(n);
    std::vector<bool> taken(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        if (!links[i].endsAtMidnight)
            continue;
        const std::int64_t day = links[i].day + 1;
        auto it = std::lower_bound(starts.begin(), starts.end(), std::pair<std::int64_t, std::size_t>(day, 0));
        while (it != starts.end() && it->first == day && taken[it->second])
            ++it;
        if (it == starts.end() || it->first != day)
            continue;
        next[i] = it->second;
        taken[it->second] = true;
    }
    std::vector<std::vector<std::size_t>> out;
    std::vector<bool> used(n, false);
    for (std::size_t first = 0; first < n; ++first) {
        if (taken[first] || used[first])
            continue;
        std::vector<std::size_t>& chain = out.emplace_back();
        // A circle cannot form (each step is one day later), but stop at a used piece anyway.
        for (std::optional<std::size_t> piece = first; piece && !used[*piece]; piece = next[*piece]) {
            used[*piece] = true;
            chain.push_back(*piece);
        }
    }
    return out;
}

std::vector<NightJoin::Period> NightJoin::join(const std::vector<Piece>& pieces)
{
    std::vector<Link> links;
    links.reserve(pieces.size());
    for (const Piece& piece : pieces)
        links.push_back({ pieces.empty() ? 0 : calendar::daysBetween(pieces.front().day, piece.day), startsAtMidnight(piece.start), endsAtMidnight(piece.end) });
    std::vector<Period> periods;
    for (const auto& chain : chains(links)) {
        Period period;
        for (std::size_t piece : chain)
            period.ids.push_back(pieces[piece].id);
        period.start = at(pieces[chain.front()].day, pieces[chain.front()].start);
        period.end = at(pieces[chain.back()].day, pieces[chain.back()].end);
        periods.push_back(std::move(period));
    }
    return periods;
}
