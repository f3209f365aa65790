#pragma once

#include "app/model/records/GrowthCurve.h"
#include "app/model/records/GrowthStandard.h"

#include "platform/graphics/Geometry.h"

#include <array>
#include <string>
#include <vector>

namespace platform {
class Canvas;
}

// One WHO chart on a canvas: the bands P3-P97 and P15-P85 with the P50 line of one measure and
// sex, over months of age, and the baby's points joined by a line over them. The growth chart
// screen and the report draw it the same way.
class GrowthChartPainter {
public:
    static constexpr std::array<double, 5> percentiles { 3, 15, 50, 85, 97 };

    // The months the axis shows: the first whole half year at least a month after the later of
    // the latest measurement and the baby's age (at least six months, at most five years).
    static double monthsFor(int latestAgeDays, int babyAgeDays);

    // What to draw; `babyAgeDays` is the baby's age today (0 when not known).
    void setCurve(GrowthStandard::Measure measure, GrowthStandard::Sex sex, std::vector<GrowthCurve::Point> points, int babyAgeDays = 0,
        const GrowthStandard& standard = GrowthStandard::shared());

    double monthsShown() const { return m_months; }
    // The value range of the vertical axis.
    double lowest() const { return m_low; }
    double highest() const { return m_high; }
    const std::vector<GrowthCurve::Point>& points() const { return m_points; }

    void draw(platform::Canvas& canvas, const platform::Rect& bounds) const;

private:
    platform::Rect plotArea(const platform::Rect& bounds) const;
    platform::Point toPlot(const platform::Rect& area, double ageDays, double value) const;

    std::string m_unit;
    double m_months = 6;
    double m_low = 0;
    double m_high = 1;
    std::array<std::vector<GrowthCurve::Point>, 5> m_bands; // value per sampled day
    std::vector<GrowthCurve::Point> m_points;
};
