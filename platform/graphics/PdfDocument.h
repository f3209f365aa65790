#pragma once

#include "platform/graphics/Geometry.h"

#include <functional>
#include <string>

namespace platform {

class Canvas;

// A PDF of one page drawn through a Canvas, in points. Text goes in as text (selectable, its
// fonts embedded as subsets), shapes as vectors.
class PdfDocument {
public:
    static constexpr Size a4 { 595.28, 841.89 };

    using DrawPage = std::function<void(Canvas&)>;

    // The PDF's bytes; empty with the reason in `error` when Cairo could not make it.
    static std::string render(Size page, const std::string& title, const DrawPage& draw, std::string& error);
};

}
