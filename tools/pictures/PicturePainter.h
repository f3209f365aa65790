#pragma once

#include "tools/pictures/PictureSpec.h"

#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace velnor::pictures {

// Draws one picture of the table by its look (background, button, strip, icon, swatch ...)
// into a Cairo context whose user space is the picture in points.
class PicturePainter {
public:
    static std::vector<std::string> looks();
    // Empty when the picture can be drawn; otherwise what is wrong with its line.
    static std::string validate(const PictureSpec& spec);
    struct Report {
        // The smallest text size used (0 when the picture has no text) and that text.
        double smallestTextSize = 0;
        std::string smallestText;
    };
    static Report paint(cairo_t* cr, const PictureSpec& spec);
};

}
