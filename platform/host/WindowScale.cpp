/*
 * Turns a display's usable area, a window's size or a requested number into pixels per point; all
 * three pass through snapped(), so they share one grid and range.
 */
#include "platform/host/WindowScale.h"

#include <algorithm>
#include <cmath>

namespace platform::host {

namespace {

// A scale of k/160 makes 320 by 480 points exactly 2k by 3k whole pixels.
constexpr double step = 160;
constexpr int pointWidth = 320;
constexpr int pointHeight = 480;

}

double WindowScale::snapped(double scale)
{
    // Rounding down keeps the result within the space measured, unless `smallest` lifts it: 1.503
    // gives 240/160 = 1.5.
    return std::clamp(std::floor(scale * step) / step, smallest, largest);
}

double WindowScale::fitting(int usableWidth, int usableHeight)
{
    const double byWidth = static_cast<double>(usableWidth) / pointWidth;
    const double byHeight = static_cast<double>(usableHeight - decorationAllowance) / pointHeight;
    return snapped(std::min(byWidth, byHeight));
}

double WindowScale::filling(int windowWidth, int windowHeight)
{
    return snapped(std::min(static_cast<double>(windowWidth) / pointWidth, static_cast<double>(windowHeight) / pointHeight));
}

std::optional<double> WindowScale::requested(double scale)
{
    // The negated test also refuses NaN, which compares false with everything.
    if (!(scale > 0) || !std::isfinite(scale))
        return std::nullopt;
    return snapped(scale);
}

int WindowScale::pixels(int points, double scale)
{
    return static_cast<int>(std::lround(points * scale));
}

}
