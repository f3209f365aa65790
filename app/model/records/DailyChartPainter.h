#pragma once

#include "app/model/core/DateFields.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {
class Canvas;
}

// A daily value over days on a canvas: a bar per day, the trailing seven-day average as a
// line over the bars, the title with the latest average at the top, the days under it.
class DailyChartPainter {
public:
    struct Series {
        std::string title;                         // "喂奶（次）"
        std::vector<DateFields> days;
        std::vector<std::optional<double>> values;  // none: nothing that day
        std::vector<std::optional<double>> average; // the trailing seven-day average
        platform::Color colour;
    };

    void setSeries(Series series) { m_series = std::move(series); }
    const Series& series() const { return m_series; }
    // "7天平均 6.1" for the last day's average, empty without one.
    std::string averageText() const;

    void draw(platform::Canvas& canvas, const platform::Rect& bounds) const;

private:
    Series m_series;
};
