#pragma once

#include "app/model/records/DailyChartPainter.h"
#include "app/model/records/PatternPainter.h"

#include "platform/ui/View.h"

#include <memory>

// The pattern of days on the screen, drawn by the painter the report also uses.
class PatternChartView : public ui::View {
public:
    static std::shared_ptr<PatternChartView> create(ui::Rect frame);

    void setPattern(SleepPattern pattern) { m_painter.setPattern(std::move(pattern)); }
    const SleepPattern& pattern() const { return m_painter.pattern(); }

    void draw(platform::Canvas& canvas) const override;

private:
    explicit PatternChartView(ui::Rect frame)
        : View(frame)
    {
    }
    PatternPainter m_painter;
};

// One daily value with its seven-day average line on the screen.
class DailyChartView : public ui::View {
public:
    static std::shared_ptr<DailyChartView> create(ui::Rect frame);

    void setSeries(DailyChartPainter::Series series) { m_painter.setSeries(std::move(series)); }
    const DailyChartPainter::Series& series() const { return m_painter.series(); }
    std::string averageText() const { return m_painter.averageText(); }
    // The title and the latest average, what automation reads of the chart.
    std::string displayedText() const override { return m_painter.series().title + " " + averageText(); }

    void draw(platform::Canvas& canvas) const override;

private:
    explicit DailyChartView(ui::Rect frame)
        : View(frame)
    {
    }
    DailyChartPainter m_painter;
};
