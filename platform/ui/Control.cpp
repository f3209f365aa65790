/*
 * Reduces three independent flags to one state: disabled beats highlighted, which beats selected.
 */
#include "platform/ui/Control.h"

namespace ui {

ControlState Control::state() const
{
    if (!m_enabled)
        return ControlState::Disabled;
    if (m_highlighted)
        return ControlState::Highlighted;
    if (m_selected)
        return ControlState::Selected;
    return ControlState::Normal;
}

}
