/*
 * Draws one daily series: a first scan of values and averages fixes the vertical scale, then a
 * pass over the days draws bars and labels and collects the average line. The vectors are matched
 * by index and days sets the count, so a shorter values or average vector just leaves gaps. The
 * line and the frame are drawn last, to lie over the bars.
 */
#include "app/model/records/DailyChartPainter.h"

#include "app/model/records/ChartLook.h"

#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <cmath>

std::string DailyChartPainter::averageText() const
{
    // Only the last entry counts; an older average is not used in its place.
    if (m_series.average.empty() || !m_series.average.back())
        return {};
    return "7天平均 " + ChartLook::oneDecimal(*m_series.average.back());
}

void DailyChartPainter::draw(platform::Canvas& canvas, const platform::Rect& bounds) const
{
    using platform::TextAlignment;
    const platform::Font small = ChartLook::font(7);
    canvas.drawText({ m_series.title, platform::Font::boldSystemFont(9), bounds.width / 2 }, { bounds.x + 4, bounds.y + 1, bounds.width / 2, 12 },
        ChartLook::text, true);
    const std::string average = averageText();
    canvas.drawText({ average, ChartLook::font(8), bounds.width / 2 - 8, 0, 1, TextAlignment::Right }, { bounds.x + bounds.width / 2 + 4, bounds.y + 1, bounds.width / 2 - 8, 12 },
        ChartLook::axisText, true);

    // The margins hold the value labels on the left (24), the title above (15) and the day labels
    // below (11).
    const platform::Rect area { bounds.x + 24, bounds.y + 15, bounds.width - 28, bounds.height - 15 - 11 };
    double highest = 0;
    for (const auto& v : m_series.values)
        highest = std::max(highest, v.value_or(0));
    for (const auto& v : m_series.average)
        highest = std::max(highest, v.value_or(0));
    // A highest value of 7 gives step 5 and top 10. With no data the step is 0.5 and so is top, so
    // yOf never divides by zero.
    const double step = ChartLook::niceStep(highest > 0 ? highest : 1, 3);
    const double top = std::max(step, std::ceil(highest / step) * step);
    auto yOf = [&](double value) { return area.maxY() - area.height * value / top; };
    // The small tolerance keeps the top grid line when repeated adding drifts just above top.
    for (double v = 0; v <= top + 1e-9; v += step) {
        canvas.drawLine({ area.x, yOf(v) }, { area.maxX(), yOf(v) }, ChartLook::grid, 0.5);
        canvas.drawText({ ChartLook::number(v), small, 22, 0, 1, TextAlignment::Right }, { bounds.x, yOf(v) - 5, 22, 10 }, ChartLook::axisText, true);
    }

    const std::size_t n = m_series.days.size();
    const double width = area.width / static_cast<double>(std::max<std::size_t>(1, n));
    // Labels are counted back from the last day, so that one is always named: 30 days label
    // indexes 29, 22, 15, 8 and 1.
    const std::size_t labelEvery = n > 16 ? 7 : n > 7 ? 2 : 1;
    std::vector<platform::Point> line;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = area.x + width * static_cast<double>(i);
        if (i < m_series.values.size() && m_series.values[i] && *m_series.values[i] > 0) {
            const double inset = std::max(0.5, width * 0.15);
            canvas.fillRect({ x + inset, yOf(*m_series.values[i]), width - 2 * inset, area.maxY() - yOf(*m_series.values[i]) }, m_series.colour.withAlpha(0.55));
        }
        // A day without an average adds no point, so the line runs straight across the gap.
        if (i < m_series.average.size() && m_series.average[i])
            line.push_back({ x + width / 2, yOf(*m_series.average[i]) });
        if ((n - 1 - i) % labelEvery == 0) {
            const DateFields& day = m_series.days[i];
            canvas.drawText({ std::to_string(day.month) + "/" + std::to_string(day.day), small, width + 20, 0, 1, TextAlignment::Center },
                { x - 10, area.maxY() + 1, width + 20, 10 }, ChartLook::axisText, true);
        }
    }
    canvas.strokePolyline(line, ChartLook::text, 1.2);
    canvas.strokeRect(area, platform::Color::white(0.7), 0.5);
}
