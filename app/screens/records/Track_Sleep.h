#pragma once

#include "app/screens/records/RecordDayList.h"

// The sleep day list: each row shows the period, its length in blue and the remark.
class Track_Sleep : public RecordDayList {
public:
    static std::shared_ptr<Track_Sleep> create();
    std::string className() const override { return "Track_Sleep"; }

protected:
    Track_Sleep();
    std::vector<RowItem> rowItems(const Row& row) const override;
    std::shared_ptr<RecordEditor> makeEditor() const override;
};
