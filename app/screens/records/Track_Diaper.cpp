/*
 * Fills in what RecordDayList leaves open for diapers: the editor, the look of a row and the
 * colour passed along in the hand-off map. Reading a stored colour is left to Track_DiaperSubview,
 * so list and editor agree on which texts are swatches.
 */
#include "app/screens/records/Track_Diaper.h"

#include "app/model/records/RecordTime.h"
#include "app/screens/records/Track_DiaperSubview.h"

std::shared_ptr<Track_Diaper> Track_Diaper::create()
{
    return std::shared_ptr<Track_Diaper>(new Track_Diaper());
}

Track_Diaper::Track_Diaper()
    : RecordDayList(RecordScreenKind::of(RecordKind::Diapers))
{
}

std::shared_ptr<RecordEditor> Track_Diaper::makeEditor() const
{
    return Track_DiaperSubview::create();
}

std::vector<RecordDayList::RowItem> Track_Diaper::rowItems(const Row& row) const
{
    std::vector<RowItem> items {
        { { 10, 50, 63, 18 }, RecordTime::amPmText(row.value("Time")) },
        { { 5, 80, 230, 18 }, row.value("Content"), {}, 12, false, platform::TextAlignment::Left },
    };
    // A colour that is no swatch index (a downloaded row) shows no picture.
    if (auto swatch = Track_DiaperSubview::swatchOf(row.value("Color")))
        items.push_back({ { 85, 52, 52, 19 }, {}, Track_DiaperSubview::swatchPicture(*swatch) });
    return items;
}

void Track_Diaper::addHandOff(Fields& map, const Row* row) const
{
    // Uses the key that the editor's openedWith reads; without a row the colour is "0", the first
    // swatch.
    map["Color"] = row ? row->value("Color") : "0";
}
