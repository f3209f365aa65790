#pragma once

#include "app/model/records/GrowthCurve.h"
#include "app/model/records/GrowthStandard.h"

#include "platform/ui/View.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// One WHO chart drawn by the renderer: the bands P3-P97 and P15-P85 with the P50 line of one
// measure and sex, over months of age, and the baby's points joined by a line over them.
class GrowthChartView : public ui::View {
public:
    static constexpr std::array<double, 5> percentiles { 3, 15, 50, 85, 97 };

    static std::shared_ptr<GrowthChartView> create(ui::Rect frame);

    // What to draw; the months shown run to the half year after the latest point (at least
    // six months, at most five years).
    void setCurve(GrowthStandard::Measure measure, GrowthStandard::Sex sex, std::vector<GrowthCurve::Point> points,
        const GrowthStandard& standard = GrowthStandard::shared());

    double monthsShown() const { return m_months; }
    // The value range of the vertical axis.
    double lowest() const { return m_low; }
    double highest() const { return m_high; }
    const std::vector<GrowthCurve::Point>& points() const { return m_points; }

    void draw(platform::Canvas& canvas) const override;

private:
    explicit GrowthChartView(ui::Rect frame)
        : View(frame)
    {
    }
    ui::Rect plotArea() const;
    ui::Point toPlot(double ageDays, double value) const;

    std::string m_unit;
    double m_months = 6;
    double m_low = 0;
    double m_high = 1;
    std::array<std::vector<GrowthCurve::Point>, 5> m_bands; // value per sampled day
    std::vector<GrowthCurve::Point> m_points;
};
