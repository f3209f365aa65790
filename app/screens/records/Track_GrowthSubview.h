#pragma once

#include "app/screens/records/RecordEditor.h"

// The growth editor: a time, the height (tag 45) and the weight (tag 46), both typed on a decimal pad, and the remark.
class Track_GrowthSubview : public RecordEditor {
public:
    static std::shared_ptr<Track_GrowthSubview> create();
    std::string className() const override { return "Track_GrowthSubview"; }

protected:
    Track_GrowthSubview();
};
