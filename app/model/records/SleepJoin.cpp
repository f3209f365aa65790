#include "app/model/records/SleepJoin.h"

#include "app/model/records/NightJoin.h"

#include "platform/base/Calendar.h"

#include <algorithm>

namespace {

constexpr int minutesPerDay = 24 * 60;

// A piece as the record tables store it: its day, and its times as "HH:MM" (the day's end as 23:59).
NightJoin::Piece storedForm(const SleepJoin::Piece& piece, std::size_t index)
{
    const DateFields firstDay { 2000, 1, 1, 0, 0 };
    const DateFields day = platform::calendar::addDays(firstDay, piece.day);
    auto time = [&day](int minutes) {
        const int shown = std::min(minutes, minutesPerDay - 1);
        return platform::calendar::timeText({ day.year, day.month, day.day, shown / 60, shown % 60 });
    };
    return { static_cast<std::int64_t>(index), day, time(piece.start), time(piece.end) };
}

}

std::vector<SleepJoin::Period> SleepJoin::joinAcrossMidnight(const std::vector<Piece>& pieces)
{
    // The rule is NightJoin's, the one the sleep day list uses; this only speaks in minutes.
    std::vector<std::size_t> order(pieces.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return pieces[a].day != pieces[b].day ? pieces[a].day < pieces[b].day : pieces[a].start < pieces[b].start;
    });
    std::vector<NightJoin::Piece> stored;
    for (std::size_t i : order)
        stored.push_back(storedForm(pieces[i], i));
    std::vector<Period> periods;
    for (const auto& night : NightJoin::join(stored)) {
        const Piece& first = pieces[static_cast<std::size_t>(night.ids.front())];
        const Piece& last = pieces[static_cast<std::size_t>(night.ids.back())];
        periods.push_back({ first.day * minutesPerDay + first.start, last.day * minutesPerDay + last.end });
    }
    std::stable_sort(periods.begin(), periods.end(), [](const Period& a, const Period& b) { return a.start < b.start; });
    return periods;
}
