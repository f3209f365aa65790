/*
 * Changes only the view's y, through an animated frame change.
 */
#include "platform/ui/KeyboardLift.h"

namespace ui {

void KeyboardLift::liftTo(double y)
{
    auto view = m_view.lock();
    if (!view)
        return;
    // The resting place is read only when not yet lifted: from 20, lifts to -80 and then -120
    // still return to 20.
    if (!m_lifted) {
        m_restY = view->frame().y;
        m_lifted = true;
    }
    slideTo(*view, y);
}

void KeyboardLift::lower()
{
    auto view = m_view.lock();
    if (!view || !m_lifted)
        return;
    m_lifted = false;
    slideTo(*view, m_restY);
}

void KeyboardLift::slideTo(View& view, double y)
{
    Rect f = view.frame();
    if (f.y == y)
        return;
    f.y = y;
    View::animate(duration, [&view, f] { view.setFrame(f); });
}

}
