/*
 * Draws the week's bars by hand on the canvas, bottom up from a shared baseline. The column with
 * the largest sum fills the height and sets the scale for the others. Nothing is cached between
 * draws: the scale is worked out again from the stored columns.
 */
#include "app/screens/records/WeekBarChart.h"

#include "platform/graphics/Canvas.h"

#include <algorithm>

std::shared_ptr<WeekBarChart> WeekBarChart::create(ui::Rect frame)
{
    auto view = std::shared_ptr<WeekBarChart>(new WeekBarChart(frame));
    view->setBackgroundColor(ui::Color::white());
    return view;
}

void WeekBarChart::setColumns(std::string title, std::vector<Column> columns)
{
    m_title = std::move(title);
    m_columns = std::move(columns);
}

void WeekBarChart::draw(platform::Canvas& canvas) const
{
    View::draw(canvas);
    const ui::Rect b = bounds();
    const platform::Font small = platform::Font::systemFont(8);
    const ui::Color text = ui::Color::white(0.35);
    canvas.drawText({ m_title, platform::Font::boldSystemFont(10), b.width }, { 4, 1, b.width - 8, 13 }, text, true);

    // The tallest bar ends at y = 26, so its text starts at 14, just where the title's box (1 +
    // 13) ends.
    const double top = 26;
    const double baseline = b.height - 4;
    double highest = 0;
    for (const auto& column : m_columns) {
        double total = 0;
        for (const auto& segment : column.segments)
            total += std::max(0.0, segment.first);
        highest = std::max(highest, total);
    }
    canvas.drawLine({ columnsLeft, baseline + 0.5 }, { columnsLeft + columnWidth * 7, baseline + 0.5 }, ui::Color::white(0.7), 0.5);
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const double x = columnsLeft + columnWidth * static_cast<double>(i);
        double y = baseline;
        for (const auto& [value, colour] : m_columns[i].segments) {
            // Zero and negative segments are left out here as in the totals above, so the stack
            // ends exactly at the column's scaled total.
            if (value <= 0 || highest <= 0)
                continue;
            // With a view 100 high the baseline is 96, leaving 70 for bars: a value of 3 against a
            // highest of 6 becomes 35.
            const double height = (baseline - top) * value / highest;
            canvas.fillRect({ x + 10, y - height, columnWidth - 20, height }, colour);
            y -= height;
        }
        canvas.drawText({ m_columns[i].text, small, columnWidth, 0, 1, platform::TextAlignment::Center }, { x, y - 12, columnWidth, 11 }, text, true);
    }
}
