#pragma once

#include "app/model/records/SleepPattern.h"

#include "platform/graphics/Geometry.h"

namespace platform {
class Canvas;
}

// The pattern of days on a canvas: one column per day with 0:00 at the top and 24:00 at the
// bottom, sleeps as bars (where a night runs on across midnight, with a notch that points
// to the next column and one where it comes in), feedings as ticks across the column, diapers as dots in their
// colour; the hours at the left, the days at the top, a legend under it. The pattern screen
// and the report draw it the same way.
class PatternPainter {
public:
    static constexpr double legendHeight = 14;

    void setPattern(SleepPattern pattern) { m_pattern = std::move(pattern); }
    const SleepPattern& pattern() const { return m_pattern; }

    // Where the columns are drawn inside `bounds`, and one column's place.
    static platform::Rect plotArea(const platform::Rect& bounds);
    platform::Rect columnRect(const platform::Rect& bounds, int column) const;

    void draw(platform::Canvas& canvas, const platform::Rect& bounds) const;

private:
    SleepPattern m_pattern;
};
