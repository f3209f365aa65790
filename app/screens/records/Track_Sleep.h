#pragma once

#include "app/screens/records/RecordDayList.h"

// The sleep day list: each row shows the period, its length in blue and the remark. A sleep
// stored in pieces over days shows as one row with both ends and its whole length.
class Track_Sleep : public RecordDayList {
public:
    static std::shared_ptr<Track_Sleep> create();
    std::string className() const override { return "Track_Sleep"; }

protected:
    Track_Sleep();
    std::vector<RowItem> rowItems(const Row& row) const override;
    std::shared_ptr<RecordEditor> makeEditor() const override;
    // A night split over days shows as one row on each day it touches (NightJoin's rule).
    std::vector<Row> arrange(std::vector<Row> sorted) const override;
};
