#pragma once

#include "app/screens/records/RecordEditor.h"

// The feeding editor: a time, the food type (tag 45), the volume (tag 46) and the remark.
class Track_BitandSupSubview : public RecordEditor {
public:
    static std::shared_ptr<Track_BitandSupSubview> create();
    std::string className() const override { return "Track_BitandSupSubview"; }

protected:
    Track_BitandSupSubview();
};
