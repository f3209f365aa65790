#pragma once

#include "app/screens/records/RecordEditor.h"

// The sleep editor: a start and an end row with their pickers, and the remark.
class Track_SleepSubview : public RecordEditor {
public:
    static std::shared_ptr<Track_SleepSubview> create();
    std::string className() const override { return "Track_SleepSubview"; }

protected:
    Track_SleepSubview();
};
