#pragma once

#include "app/screens/records/RecordDayList.h"

// The growth day list: each row shows the time, the height in cm, the weight in lbs and the remark.
class Track_Growth : public RecordDayList {
public:
    static std::shared_ptr<Track_Growth> create();
    std::string className() const override { return "Track_Growth"; }

protected:
    Track_Growth();
    std::vector<RowItem> rowItems(const Row& row) const override;
    std::shared_ptr<RecordEditor> makeEditor() const override;
};
