#pragma once

#include "app/screens/records/RecordEditor.h"

// The editor of other records: the title (tag 48), a start and an end row with their pickers, and the remark.
class Track_OthersSubview : public RecordEditor {
public:
    static std::shared_ptr<Track_OthersSubview> create();
    std::string className() const override { return "Track_OthersSubview"; }

protected:
    Track_OthersSubview();
};
