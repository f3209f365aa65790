#pragma once

#include <optional>

namespace platform::host {

// How many window pixels a point of the 320 x 480 screen takes. A scale is a multiple of
// 1/160, so that both sides of the picture are whole pixels and a fractional scale is drawn
// at its own size, crisp, instead of a 2x picture stretched.
class WindowScale {
public:
    static constexpr double smallest = 0.5;
    static constexpr double largest = 4;
    // What the title bar and the window's frame take from a display's usable height.
    static constexpr int decorationAllowance = 40;

    // The largest scale at which the window, with its decoration, fits a usable area of
    // that many pixels (never below the smallest scale, nor above the largest).
    static double fitting(int usableWidth, int usableHeight);
    // The scale that fills a window of that many pixels, the picture keeping its aspect.
    static double filling(int windowWidth, int windowHeight);
    // A scale asked for (--scale), snapped and bounded; none for one that is no number > 0.
    static std::optional<double> requested(double scale);
    static double snapped(double scale);

    static int pixels(int points, double scale);
};

}
