#pragma once

#include "platform/graphics/Geometry.h"

namespace platform {
class Canvas;
}
class CheckupReport;

// The check-up summary as one A4 page (595 x 842 points) on a canvas: the PDF and the picture
// are both drawn by this, the charts by the painters of the screens.
class CheckupReportPage {
public:
    static constexpr platform::Size size { 595.28, 841.89 };

    static void draw(platform::Canvas& canvas, const CheckupReport& report);
};
