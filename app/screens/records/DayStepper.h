#pragma once

#include "app/model/core/DateFields.h"

#include <memory>

namespace ui {
class Button;
class Label;
}

// The day a record screen shows, its "%d年%d月%d日" label and its next-day button, which is
// shown only while the day lies before today (the store's changeDate flag).
class DayStepper {
public:
    enum Direction { Same = 0, Next = 1, Previous = 2 };

    DateFields m_date;
    std::shared_ptr<ui::Label> m_dateLable;
    std::shared_ptr<ui::Button> m_nextButton;

    // Moves m_date one day (or not, for Same) and updates the label and the button.
    void step(Direction direction);
    // "yyyy-MM-dd" of the shown day.
    std::string dayText() const;
};
