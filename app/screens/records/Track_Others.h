#pragma once

#include "app/screens/records/RecordDayList.h"

// The day list of other records: each row shows the title, the start, the end and the remark.
class Track_Others : public RecordDayList {
public:
    static std::shared_ptr<Track_Others> create();
    std::string className() const override { return "Track_Others"; }

protected:
    Track_Others();
    std::vector<RowItem> rowItems(const Row& row) const override;
    std::shared_ptr<RecordEditor> makeEditor() const override;
};
