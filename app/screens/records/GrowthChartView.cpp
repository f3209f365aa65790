/*
 * Puts a growth chart on a white view, handing both the curve's data and the drawing to the
 * painter, so that the view keeps no chart state of its own.
 */
#include "app/screens/records/GrowthChartView.h"

std::shared_ptr<GrowthChartView> GrowthChartView::create(ui::Rect frame)
{
    auto view = std::shared_ptr<GrowthChartView>(new GrowthChartView(frame));
    view->setBackgroundColor(ui::Color::white());
    return view;
}

void GrowthChartView::setCurve(GrowthStandard::Measure measure, GrowthStandard::Sex sex, std::vector<GrowthCurve::Point> points, int babyAgeDays,
    const GrowthStandard& standard)
{
    m_painter.setCurve(measure, sex, std::move(points), babyAgeDays, standard);
}

void GrowthChartView::draw(platform::Canvas& canvas) const
{
    // The base draws first, so the chart lies over it.
    View::draw(canvas);
    m_painter.draw(canvas, bounds());
}
