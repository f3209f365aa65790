#pragma once

#include "app/screens/records/RecordDayList.h"

// The diaper day list: each row shows the time, the colour swatch and the remark.
class Track_Diaper : public RecordDayList {
public:
    static std::shared_ptr<Track_Diaper> create();
    std::string className() const override { return "Track_Diaper"; }

protected:
    Track_Diaper();
    std::vector<RowItem> rowItems(const Row& row) const override;
    std::shared_ptr<RecordEditor> makeEditor() const override;
    void addHandOff(Fields& map, const Row* row) const override;
};
