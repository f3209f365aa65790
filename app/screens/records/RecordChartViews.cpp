/*
 * Wraps the pattern painter and the daily-value painter in white views: the setters pass data to
 * the painter, and drawing lays the chart over the base view within its bounds, so neither view
 * keeps a copy.
 */
#include "app/screens/records/RecordChartViews.h"

std::shared_ptr<PatternChartView> PatternChartView::create(ui::Rect frame)
{
    auto view = std::shared_ptr<PatternChartView>(new PatternChartView(frame));
    view->setBackgroundColor(ui::Color::white());
    return view;
}

void PatternChartView::draw(platform::Canvas& canvas) const
{
    View::draw(canvas);
    m_painter.draw(canvas, bounds());
}

std::shared_ptr<DailyChartView> DailyChartView::create(ui::Rect frame)
{
    auto view = std::shared_ptr<DailyChartView>(new DailyChartView(frame));
    view->setBackgroundColor(ui::Color::white());
    return view;
}

void DailyChartView::draw(platform::Canvas& canvas) const
{
    View::draw(canvas);
    m_painter.draw(canvas, bounds());
}
