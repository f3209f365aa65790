/*
 * Supplies the feeding-specific parts of a day list whose general work lies in RecordDayList. The
 * constructor picks the Feeding kind, rowItems turns one stored row into placed texts, and
 * makeEditor gives the base the matching editor.
 */
#include "app/screens/records/Track_BiteandSup.h"

#include "app/model/records/RecordTime.h"
#include "app/screens/records/Track_BitandSupSubview.h"

std::shared_ptr<Track_BiteandSup> Track_BiteandSup::create()
{
    return std::shared_ptr<Track_BiteandSup>(new Track_BiteandSup());
}

Track_BiteandSup::Track_BiteandSup()
    : RecordDayList(RecordScreenKind::of(RecordKind::Feeding))
{
}

std::vector<RecordDayList::RowItem> Track_BiteandSup::rowItems(const Row& row) const
{
    // Only the time is converted for display; the volume, food type and remark appear exactly as
    // stored.
    return {
        { { 5, 53, 60, 18 }, RecordTime::amPmText(row.value("Time")) },
        { { 75, 53, 60, 18 }, row.value("Volume") },
        { { 150, 53, 80, 18 }, row.value("FoodType") },
        { { 5, 80, 230, 18 }, row.value("Content"), {}, 12, false, platform::TextAlignment::Left },
    };
}

std::shared_ptr<RecordEditor> Track_BiteandSup::makeEditor() const
{
    return Track_BitandSupSubview::create();
}
