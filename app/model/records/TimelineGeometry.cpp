#include "app/model/records/TimelineGeometry.h"

#include "app/model/records/RecordTime.h"

int TimelineGeometry::slotOf(int minutes)
{
    return (minutes + 29) / 30;
}

std::optional<TimelineGeometry::Span> TimelineGeometry::markSpan(const std::string& time)
{
    const auto minutes = RecordTime::parseTime(time);
    if (!minutes)
        return std::nullopt;
    return Span { slotHeight * slotOf(*minutes), 2 * slotHeight };
}

std::optional<TimelineGeometry::Span> TimelineGeometry::barSpan(const std::string& start, const std::string& end)
{
    const auto from = RecordTime::parseTime(start);
    const auto to = RecordTime::parseTime(end);
    if (!from || !to)
        return std::nullopt;
    const int s = slotOf(*from);
    int e = slotOf(*to);
    if (e < s)
        e = endOfDaySlot;
    const int slots = e - s >= 2 ? e - s : 2;
    return Span { slotHeight * s, slotHeight * slots };
}
