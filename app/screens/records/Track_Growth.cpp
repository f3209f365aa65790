/*
 * Describes growth records to RecordDayList: the kind, the editor to open and the texts of a row.
 * Units are added only for display, so the row's own values stay plain numbers.
 */
#include "app/screens/records/Track_Growth.h"

#include "app/model/records/RecordTime.h"
#include "app/screens/records/Track_GrowthSubview.h"

std::shared_ptr<Track_Growth> Track_Growth::create()
{
    return std::shared_ptr<Track_Growth>(new Track_Growth());
}

Track_Growth::Track_Growth()
    : RecordDayList(RecordScreenKind::of(RecordKind::Growth))
{
}

std::shared_ptr<RecordEditor> Track_Growth::makeEditor() const
{
    return Track_GrowthSubview::create();
}

namespace {

// A value with its unit; an empty value shows alone.
std::string withUnit(const std::string& value, const char* unit)
{
    // "52" with "cm" becomes "52cm"; an empty height or weight stays empty, so no unit stands
    // alone in the row.
    return value.empty() ? value : value + unit;
}

}

std::vector<RecordDayList::RowItem> Track_Growth::rowItems(const Row& row) const
{
    return {
        { { 5, 53, 60, 18 }, RecordTime::amPmText(row.value("Time")) },
        { { 75, 53, 60, 18 }, withUnit(row.value("Height"), "cm") },
        { { 150, 53, 80, 18 }, withUnit(row.value("Weight"), "lbs") },
        { { 5, 80, 230, 18 }, row.value("Content"), {}, 12, false, platform::TextAlignment::Left },
    };
}
