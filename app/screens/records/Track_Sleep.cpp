#include "app/screens/records/Track_Sleep.h"

#include "app/model/records/RecordTime.h"
#include "app/screens/records/Track_SleepSubview.h"

std::shared_ptr<Track_Sleep> Track_Sleep::create()
{
    return std::shared_ptr<Track_Sleep>(new Track_Sleep());
}

Track_Sleep::Track_Sleep()
    : RecordDayList(RecordScreenKind::of(RecordKind::Sleeping))
{
}

std::shared_ptr<RecordEditor> Track_Sleep::makeEditor() const
{
    return Track_SleepSubview::create();
}

std::vector<RecordDayList::RowItem> Track_Sleep::rowItems(const Row& row) const
{
    const std::string start = row.value("StartTime");
    const std::string end = row.value("EndTime");
    return {
        { { 33, 8, 120, 18 }, start + " - " + end, {}, 12, true, platform::TextAlignment::Left },
        { { 155, 8, 80, 18 }, RecordTime::lengthText(start, end), {}, 12, true, platform::TextAlignment::Center, platform::Color::rgb(0, 0.6, 1) },
        { { 10, 34, 250, 18 }, row.value("Content"), {}, 13, true, platform::TextAlignment::Left },
    };
}
