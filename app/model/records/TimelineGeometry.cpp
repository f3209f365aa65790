/*
 * Converts time texts into vertical spans by rounding minutes up to half-hour slots and scaling by
 * the slot height.
 */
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
    const auto span = RecordTime::periodOnDay(start, end);
    if (!span)
        return std::nullopt;
    const int s = slotOf(span->from);
    const int e = slotOf(span->until);
    // 08:00 to 08:10 covers slots 16 to 17, so its one slot is raised to two, 34 points high.
    const int slots = e - s >= 2 ? e - s : 2;
    return Span { slotHeight * s, slotHeight * slots };
}
