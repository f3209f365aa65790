#pragma once

#include "platform/ui/View.h"

#include <functional>

namespace ui {

enum class ControlState { Normal, Highlighted, Disabled, Selected };

// A view that reacts to touches: enabled, highlighted while pressed, selected.
// A disabled control takes no touches.
class Control : public View {
public:
    bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool enabled)
    {
        VELNOR_ASSERT_MAIN_THREAD(this);
        m_enabled = enabled;
    }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted)
    {
        VELNOR_ASSERT_MAIN_THREAD(this);
        m_highlighted = highlighted;
    }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected)
    {
        VELNOR_ASSERT_MAIN_THREAD(this);
        m_selected = selected;
    }
    // The state used to choose pictures and titles.
    ControlState state() const;

    // Told when the value of a switch, picker or similar control changes by the user.
    std::function<void()> onValueChanged;

    // A control keeps the touches it gets (none reach its parent or screen).
    void touchBegan(const Touch&) override {}
    void touchMoved(const Touch&) override {}
    void touchEnded(const Touch&) override {}
    void touchCancelled() override {}

protected:
    explicit Control(Rect frame) : View(frame) {}

private:
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_selected = false;
};

}
