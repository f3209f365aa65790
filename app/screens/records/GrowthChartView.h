#pragma once

#include "app/model/records/GrowthChartPainter.h"

#include "platform/ui/View.h"

#include <memory>
#include <vector>

// One WHO chart on the screen, drawn by the painter the report also uses.
class GrowthChartView : public ui::View {
public:
    static constexpr std::array<double, 5> percentiles = GrowthChartPainter::percentiles;

    static std::shared_ptr<GrowthChartView> create(ui::Rect frame);

    // What to draw; the months shown run to the half year after the later of the latest point
    // and the baby's age (at least six months, at most five years).
    void setCurve(GrowthStandard::Measure measure, GrowthStandard::Sex sex, std::vector<GrowthCurve::Point> points, int babyAgeDays = 0,
        const GrowthStandard& standard = GrowthStandard::shared());

    double monthsShown() const { return m_painter.monthsShown(); }
    // The value range of the vertical axis.
    double lowest() const { return m_painter.lowest(); }
    double highest() const { return m_painter.highest(); }
    const std::vector<GrowthCurve::Point>& points() const { return m_painter.points(); }

    void draw(platform::Canvas& canvas) const override;

private:
    explicit GrowthChartView(ui::Rect frame)
        : View(frame)
    {
    }
    GrowthChartPainter m_painter;
};
