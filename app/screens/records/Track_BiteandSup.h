#pragma once

#include "app/screens/records/RecordDayList.h"

// The feeding day list: each row shows the time, the volume, the food type and the remark.
class Track_BiteandSup : public RecordDayList {
public:
    static std::shared_ptr<Track_BiteandSup> create();
    std::string className() const override { return "Track_BiteandSup"; }

protected:
    Track_BiteandSup();
    std::vector<RowItem> rowItems(const Row& row) const override;
    std::shared_ptr<RecordEditor> makeEditor() const override;
};
