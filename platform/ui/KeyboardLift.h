#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace ui {

// Keeps an edited field above the keyboard: slides a view (a whole screen or panel) up to a
// given y over 0.3 s and back down to where it stood before the first lift. Lifting again
// while lifted moves to the new y and still comes back to the first place. The view is held
// weakly: a screen that is gone is simply not moved.
class KeyboardLift {
public:
    static constexpr double duration = 0.3;

    explicit KeyboardLift(std::weak_ptr<View> view = {}) : m_view(std::move(view)) {}
    void setView(std::weak_ptr<View> view) { m_view = std::move(view); }

    void liftTo(double y);
    void lower();
    bool isLifted() const { return m_lifted; }

private:
    void slideTo(View& view, double y);

    std::weak_ptr<View> m_view;
    double m_restY = 0;
    bool m_lifted = false;
};

}
