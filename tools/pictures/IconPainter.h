#pragma once

#include "tools/pictures/Color.h"
#include "tools/pictures/PictureSpec.h"

#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace velnor::pictures {

// Soft vector icons (a bottle for feeding, a moon for sleep, a ruler for growth ...), each
// designed on a 24-point grid and drawn centred and scaled into the rectangle it is given.
class IconPainter {
public:
    static bool knows(const std::string& name);
    static std::vector<std::string> names();
    // Draws the icon in the ink colour, its inner marks (a lens, a door) in the detail colour;
    // false (and nothing drawn) for an unknown name.
    static bool draw(cairo_t* cr, const std::string& name, const Rect& rect, const Color& ink, const Color& detail = {1, 1, 1, 0.95});
};

}
