#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// One finger's position: in the receiving view's own (bounds) coordinates and in the window's.
struct Touch {
    Point location;
    Point windowLocation;
};

}
