/*
 * Describes the other records to RecordDayList through their kind, their editor and the texts of a
 * row. Unlike a feeding or growth row, a row here has a title and two times.
 */
#include "app/screens/records/Track_Others.h"

#include "app/model/records/RecordTime.h"
#include "app/screens/records/Track_OthersSubview.h"

std::shared_ptr<Track_Others> Track_Others::create()
{
    return std::shared_ptr<Track_Others>(new Track_Others());
}

Track_Others::Track_Others()
    : RecordDayList(RecordScreenKind::of(RecordKind::Others))
{
}

std::shared_ptr<RecordEditor> Track_Others::makeEditor() const
{
    return Track_OthersSubview::create();
}

std::vector<RecordDayList::RowItem> Track_Others::rowItems(const Row& row) const
{
    // Start and end are converted separately and have a frame each; title and remark are shown as
    // stored.
    return {
        { { 8, 53, 60, 18 }, row.value("Title"), {}, 12, true, platform::TextAlignment::Left },
        { { 75, 53, 60, 18 }, RecordTime::amPmText(row.value("StartTime")) },
        { { 145, 53, 80, 18 }, RecordTime::amPmText(row.value("EndTime")) },
        { { 5, 80, 230, 18 }, row.value("Content"), {}, 13, true, platform::TextAlignment::Left },
    };
}
