#include "app/screens/records/GrowthChartView.h"

#include "app/screens/kit/BarLook.h"

#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const ui::Color accent = BarLook::pink;
const ui::Color outerBand = ui::Color::rgb(0.965, 0.647, 0.753, 0.25);
const ui::Color innerBand = ui::Color::rgb(0.965, 0.647, 0.753, 0.45);
const ui::Color gridColour = ui::Color::white(0.85);
const ui::Color axisText = ui::Color::white(0.4);

// A step for about `count` ticks over `range`: 1, 2 or 5 times a power of ten.
double niceStep(double range, int count)
{
    const double raw = range / count;
    const double power = std::pow(10, std::floor(std::log10(raw)));
    for (double m : { 1.0, 2.0, 5.0, 10.0 })
        if (raw <= m * power)
            return m * power;
    return 10 * power;
}

std::string number(double value)
{
    char text[16];
    std::snprintf(text, sizeof text, value == std::floor(value) ? "%.0f" : "%.1f", value);
    return text;
}

}

std::shared_ptr<GrowthChartView> GrowthChartView::create(ui::Rect frame)
{
    auto view = std::shared_ptr<GrowthChartView>(new GrowthChartView(frame));
    view->setBackgroundColor(ui::Color::white());
    return view;
}

void GrowthChartView::setCurve(GrowthStandard::Measure measure, GrowthStandard::Sex sex, std::vector<GrowthCurve::Point> points, const GrowthStandard& standard)
{
    m_points = std::move(points);
    m_unit = measure == GrowthStandard::Measure::Weight ? "kg" : "cm";
    const double latestMonths = m_points.empty() ? 0 : m_points.back().ageDays / GrowthStandard::daysPerMonth;
    m_months = std::clamp(std::ceil((latestMonths + 1) / 6) * 6, 6.0, 60.0);

    const int lastDay = std::min(GrowthStandard::lastDay, static_cast<int>(std::ceil(m_months * GrowthStandard::daysPerMonth)));
    const int step = std::max(1, lastDay / 120);
    m_low = 1e9;
    m_high = 0;
    for (std::size_t b = 0; b < percentiles.size(); ++b) {
        const double z = GrowthStandard::zOfPercentile(percentiles[b]);
        m_bands[b].clear();
        for (int day = 0;; day = std::min(day + step, lastDay)) {
            if (auto lms = standard.lms(measure, sex, day)) {
                const double value = GrowthStandard::valueAt(*lms, z);
                m_bands[b].push_back({ day, value });
                m_low = std::min(m_low, value);
                m_high = std::max(m_high, value);
            }
            if (day == lastDay)
                break;
        }
    }
    for (const auto& p : m_points) {
        m_low = std::min(m_low, p.value);
        m_high = std::max(m_high, p.value);
    }
    if (m_high <= m_low) {
        m_low = 0;
        m_high = 1;
    }
    const double margin = (m_high - m_low) * 0.05;
    m_low = std::max(0.0, m_low - margin);
    m_high += margin;
}

ui::Rect GrowthChartView::plotArea() const
{
    const ui::Rect b = bounds();
    return { 28, 6, b.width - 44, b.height - 22 };
}

ui::Point GrowthChartView::toPlot(double ageDays, double value) const
{
    const ui::Rect area = plotArea();
    const double months = ageDays / GrowthStandard::daysPerMonth;
    return { area.x + area.width * months / m_months, area.maxY() - area.height * (value - m_low) / (m_high - m_low) };
}

void GrowthChartView::draw(platform::Canvas& canvas) const
{
    View::draw(canvas);
    const ui::Rect area = plotArea();
    const platform::Font font = platform::Font::systemFont(8);

    const double yStep = niceStep(m_high - m_low, 5);
    for (double v = std::ceil(m_low / yStep) * yStep; v <= m_high; v += yStep) {
        const ui::Point left = toPlot(0, v);
        canvas.drawLine(left, { area.maxX(), left.y }, gridColour, 0.5);
        canvas.drawText({ number(v), font, 24, 0, 1, platform::TextAlignment::Right }, { 0, left.y - 6, 25, 12 }, axisText, true);
    }
    const double xStep = m_months <= 12 ? 1 : m_months <= 24 ? 3 : 6;
    for (double m = 0; m <= m_months + 1e-9; m += xStep) {
        const ui::Point bottom = toPlot(m * GrowthStandard::daysPerMonth, m_low);
        canvas.drawLine({ bottom.x, area.y }, bottom, gridColour, 0.5);
        canvas.drawText({ number(m), font, 20, 0, 1, platform::TextAlignment::Center }, { bottom.x - 10, area.maxY() + 1, 20, 10 }, axisText, true);
    }
    canvas.drawText({ "月龄", font, 30, 0, 1, platform::TextAlignment::Right }, { area.maxX() - 32, area.maxY() - 11, 30, 10 }, axisText, true);
    canvas.drawText({ m_unit, font, 24 }, { area.x + 2, area.y, 24, 10 }, axisText, true);

    canvas.save();
    canvas.clip(area);
    auto band = [&](std::size_t lower, std::size_t upper, const ui::Color& colour) {
        std::vector<ui::Point> shape;
        for (const auto& p : m_bands[upper])
            shape.push_back(toPlot(p.ageDays, p.value));
        for (auto it = m_bands[lower].rbegin(); it != m_bands[lower].rend(); ++it)
            shape.push_back(toPlot(it->ageDays, it->value));
        canvas.fillPolygon(shape, colour);
    };
    band(0, 4, outerBand);
    band(1, 3, innerBand);
    for (std::size_t b = 0; b < m_bands.size(); ++b) {
        std::vector<ui::Point> line;
        for (const auto& p : m_bands[b])
            line.push_back(toPlot(p.ageDays, p.value));
        canvas.strokePolyline(line, b == 2 ? accent.withAlpha(0.6) : accent.withAlpha(0.25), b == 2 ? 1 : 0.5);
    }
    std::vector<ui::Point> baby;
    for (const auto& p : m_points)
        baby.push_back(toPlot(p.ageDays, p.value));
    canvas.strokePolyline(baby, accent, 1.5);
    for (const auto& p : baby)
        canvas.fillEllipse({ p.x - 2.5, p.y - 2.5, 5, 5 }, accent);
    canvas.restore();
    canvas.strokeRect(area, ui::Color::white(0.7), 0.5);

    // The percentile names at the right end of their lines.
    for (std::size_t b = 0; b < m_bands.size(); ++b) {
        if (m_bands[b].empty())
            continue;
        const ui::Point end = toPlot(m_bands[b].back().ageDays, m_bands[b].back().value);
        if (end.y > area.y && end.y < area.maxY())
            canvas.drawText({ "P" + number(percentiles[b]), platform::Font::systemFont(7), 20 }, { area.maxX() + 1, end.y - 5, 20, 10 }, axisText, true);
    }
}
