#include "app/model/records/PeriodSplit.h"

#include "platform/base/Calendar.h"

namespace calendar = platform::calendar;

namespace {

struct Piece {
    DateFields day;
    PeriodSplit::Fields fields;
};

Piece piece(const PeriodSplit::Period& period, const DateFields& day, const std::string& from, const std::string& to)
{
    PeriodSplit::Fields fields = period.carried;
    fields["Date"] = calendar::dayText(day);
    fields["StartTime"] = from;
    fields["EndTime"] = to;
    return { day, fields };
}

bool sameDay(const DateFields& a, const DateFields& b)
{
    return calendar::compareDays(a, b) == 0;
}

// Head, tail, then the middle days in date order; a tail that would end at 00:00 exactly
// would have no length and is left out.
std::vector<Piece> pieces(const PeriodSplit::Period& p)
{
    const std::string s = calendar::timeText(p.start);
    const std::string e = calendar::timeText(p.end);
    if (sameDay(p.start, p.end))
        return { piece(p, p.start, s, e) };
    std::vector<Piece> out { piece(p, p.start, s, "23:59") };
    if (p.end.hour != 0 || p.end.minute != 0)
        out.push_back(piece(p, p.end, "00:00", e));
    // Whole days from the start's day to the end's, counted once before any day is written.
    const int days = calendar::daysBetween(p.start, p.end);
    for (int i = 1; i < days; ++i)
        out.push_back(piece(p, calendar::addDays(p.start, i), "00:00", "23:59"));
    return out;
}

}

bool PeriodSplit::endsBeforeStart(const Period& period)
{
    const int days = calendar::compareDays(period.start, period.end);
    if (days != 0)
        return days > 0;
    return period.end.hour * 60 + period.end.minute < period.start.hour * 60 + period.start.minute;
}

std::vector<PeriodSplit::Operation> PeriodSplit::split(const Period& period, const DateFields& shownDay, std::optional<std::int64_t> edited)
{
    std::vector<Operation> ops;
    if (endsBeforeStart(period))
        return ops;
    const std::vector<Piece> all = pieces(period);

    // Only the first or the last day's piece takes the edited record's place.
    std::optional<std::size_t> replacing;
    if (edited)
        for (std::size_t i = 0; i < all.size() && !replacing; ++i)
            if (sameDay(all[i].day, shownDay) && (sameDay(all[i].day, period.start) || sameDay(all[i].day, period.end)))
                replacing = i;
    if (edited && !replacing)
        ops.push_back({ Operation::Delete, {}, *edited });
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (replacing == i)
            ops.push_back({ Operation::Update, all[i].fields, *edited });
        else
            ops.push_back({ Operation::Add, all[i].fields, 0 });
    }
    return ops;
}
