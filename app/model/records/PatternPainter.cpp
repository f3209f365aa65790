/*
 * Draws a SleepPattern as a day-by-day chart, with plotArea() and columnRect() giving the geometry
 * that each mark is placed by. draw() paints in layers, and the order matters: background and grid
 * first, then sleep bars with their notches, feeding ticks, diaper dots, the frame and the legend.
 * Shapes are collected per colour and filled in one call, so a later batch covers an earlier one
 * where they meet.
 */
#include "app/model/records/PatternPainter.h"

#include "app/model/records/ChartLook.h"

#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <array>
#include <vector>
#include <string>

namespace {

constexpr double minutesPerDay = 24 * 60;

std::string dayLabel(const DateFields& day, bool withMonth)
{
    return withMonth ? std::to_string(day.month) + "/" + std::to_string(day.day) : std::to_string(day.day);
}

}

platform::Rect PatternPainter::plotArea(const platform::Rect& b)
{
    // Leaves 24 at the left for the hours and 4 at the right, 14 on top for the day names, and the
    // legend plus a gap of 2 below. Bounds 200 high leave 170 for the columns.
    return { b.x + 24, b.y + 14, b.width - 28, b.height - 14 - legendHeight - 2 };
}

platform::Rect PatternPainter::columnRect(const platform::Rect& bounds, int column) const
{
    const platform::Rect area = plotArea(bounds);
    // With no days the divisor stays 1, which matters because draw() asks for column 0 to size the
    // dots even then.
    const double width = area.width / static_cast<double>(std::max<std::size_t>(1, m_pattern.days.size()));
    return { area.x + width * column, area.y, width, area.height };
}

void PatternPainter::draw(platform::Canvas& canvas, const platform::Rect& bounds) const
{
    using platform::TextAlignment;
    const platform::Rect area = plotArea(bounds);
    const platform::Font font = ChartLook::font(7);
    // Minutes map linearly onto the height, so 720 lies halfway down and 1440 on the bottom edge.
    auto yOf = [&](double minute) { return area.y + area.height * minute / minutesPerDay; };

    canvas.fillRect(area, platform::Color::white(0.98));
    for (int hour = 0; hour <= 24; hour += 3) {
        const double y = yOf(hour * 60);
        // The lines at 0, 12 and 24 hours are stronger than the others.
        canvas.drawLine({ area.x, y }, { area.maxX(), y }, hour % 12 == 0 ? ChartLook::grid.withAlpha(1) : ChartLook::grid.withAlpha(0.6), 0.5);
        canvas.drawText({ std::to_string(hour) + ":00", font, 22, 0, 1, TextAlignment::Right }, { bounds.x, y - 5, 22, 10 }, ChartLook::axisText, true);
    }
    const int columns = static_cast<int>(m_pattern.days.size());
    // With many narrow columns every other day is named; a new month always shows its number.
    const int labelEvery = columns > 16 ? 2 : 1;
    for (int c = 0; c < columns; ++c) {
        const platform::Rect column = columnRect(bounds, c);
        if (c > 0)
            canvas.drawLine({ column.x, area.y }, { column.x, area.maxY() }, ChartLook::grid.withAlpha(0.5), 0.5);
        const DateFields& day = m_pattern.days[static_cast<std::size_t>(c)];
        const bool newMonth = c == 0 || day.day == 1;
        // The text box reaches 8 past the column on both sides, so a label stays centred even when
        // it is wider than its column.
        if (c % labelEvery == 0 || newMonth)
            canvas.drawText({ dayLabel(day, newMonth), font, column.width + 16, 0, 1, TextAlignment::Center }, { column.x - 8, bounds.y + 1, column.width + 16, 11 },
                ChartLook::axisText, true);
    }

    // The marks go in batches of one colour: a month of them is thousands of shapes.
    std::vector<platform::Rect> bars;
    std::vector<std::vector<platform::Point>> notches;
    for (const auto& bar : m_pattern.sleeps) {
        const platform::Rect column = columnRect(bounds, bar.column);
        const double inset = std::max(1.0, column.width * 0.18);
        // A column 30 wide gets an inset of 5.4 and a bar of 19.2. The least height of 1 keeps a
        // very short sleep visible.
        const platform::Rect r { column.x + inset, yOf(bar.start), column.width - 2 * inset, std::max(1.0, yOf(bar.end) - yOf(bar.start)) };
        bars.push_back(r);
        // A night cut at midnight points on to the next column and comes in from the one before.
        if (bar.joinedBelow)
            notches.push_back({ { r.maxX(), r.maxY() - 4 }, { column.maxX(), r.maxY() }, { r.maxX(), r.maxY() } });
        // This notch fills the inset left of the bar's top, as the outgoing one fills the inset
        // right of its bottom, so both reach the column's edge.
        if (bar.joinedAbove)
            notches.push_back({ { column.x, r.y }, { r.x, r.y }, { r.x, r.y + 4 } });
    }
    canvas.fillRects(bars, ChartLook::sleep);
    canvas.fillPolygons(notches, ChartLook::sleep);

    std::vector<platform::Rect> ticks;
    ticks.reserve(m_pattern.feedings.size());
    for (const auto& feeding : m_pattern.feedings) {
        const platform::Rect column = columnRect(bounds, feeding.column);
        // The tick is 1.2 high, and moving it up by 0.6 centres it on the feeding's minute.
        ticks.push_back({ column.x + 1, yOf(feeding.minute) - 0.6, column.width - 2, 1.2 });
    }
    canvas.fillRects(ticks, ChartLook::accent);

    std::array<std::vector<platform::Point>, ChartLook::diapers.size() + 1> dots; // by colour, the last for any other
    // A column 12 wide gives a dot of 3.6; one of 6 is held at 2.5 and one of 30 at 4.
    const double dot = std::clamp(columnRect(bounds, 0).width * 0.3, 2.5, 4.0);
    for (const auto& diaper : m_pattern.diapers) {
        const platform::Rect column = columnRect(bounds, diaper.column);
        // The colour becomes an array index below, so a missing, negative or too large one goes to
        // the last group instead.
        const bool known = diaper.colour && *diaper.colour >= 0 && *diaper.colour < static_cast<int>(ChartLook::diapers.size());
        dots[known ? static_cast<std::size_t>(*diaper.colour) : ChartLook::diapers.size()].push_back({ column.maxX() - dot / 2 - 0.5, yOf(diaper.minute) });
    }
    // There is one more group than there are diaper colours, so the last must take otherDiaper and
    // not index the palette.
    for (std::size_t c = 0; c < dots.size(); ++c)
        canvas.fillDots(dots[c], dot, c < ChartLook::diapers.size() ? ChartLook::diapers[c] : ChartLook::otherDiaper);
    // Drawn after the marks so that they don't cover the frame.
    canvas.strokeRect(area, platform::Color::white(0.7), 0.5);

    // The legend: what a bar, a tick and a dot are.
    const double y = area.maxY() + 4;
    const platform::Font legend = ChartLook::font(8);
    double x = area.x;
    canvas.fillRect({ x, y + 1, 10, 8 }, ChartLook::sleep);
    x += 13;
    // Each entry starts where the measured text before it ended, plus 10, so the legend follows
    // the real width of its words.
    x += canvas.drawText({ "睡眠", legend }, { x, y, 40, 10 }, ChartLook::axisText, true).width + 10;
    canvas.drawLine({ x, y + 5 }, { x + 10, y + 5 }, ChartLook::accent, 1.2);
    x += 13;
    x += canvas.drawText({ "喂奶", legend }, { x, y, 40, 10 }, ChartLook::axisText, true).width + 10;
    canvas.fillEllipse({ x + 2, y + 3, 4, 4 }, ChartLook::diapers[0]);
    x += 9;
    canvas.drawText({ "尿片", legend }, { x, y, 40, 10 }, ChartLook::axisText, true);
}
