/*
 * Prepares a growth chart once and then draws it at whatever size is asked. setCurve fixes the
 * months shown, samples the percentile curves and derives the value range; draw only reads that
 * state and maps it to the canvas through toPlot. Call setCurve first, as the defaults give just
 * an empty grid. The points must come in order of age, because the last one sets the time span and
 * the line joins them as they stand.
 */
#include "app/model/records/GrowthChartPainter.h"

#include "app/model/records/ChartLook.h"

#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <cmath>

namespace {

// The inner band is painted over the outer one, so the two tints add up in the middle.
const platform::Color outerBand = platform::Color::rgb(0.965, 0.647, 0.753, 0.25);
const platform::Color innerBand = platform::Color::rgb(0.965, 0.647, 0.753, 0.45);

}

double GrowthChartPainter::monthsFor(int latestAgeDays, int babyAgeDays)
{
    // 200 days are 6.57 months; one more makes 7.57, which rounds up to 12. The clamp holds the
    // axis at 60 months for older ages.
    const double months = std::max(latestAgeDays, babyAgeDays) / GrowthStandard::daysPerMonth;
    return std::clamp(std::ceil((months + 1) / 6) * 6, 6.0, 60.0);
}

void GrowthChartPainter::setCurve(GrowthStandard::Measure measure, GrowthStandard::Sex sex, std::vector<GrowthCurve::Point> points, int babyAgeDays,
    const GrowthStandard& standard)
{
    m_points = std::move(points);
    m_unit = measure == GrowthStandard::Measure::Weight ? "kg" : "cm";
    m_months = monthsFor(m_points.empty() ? 0 : m_points.back().ageDays, babyAgeDays);

    // Sixty months round up to 1827 days, one more than the standard covers, hence the limit.
    const int lastDay = std::min(GrowthStandard::lastDay, static_cast<int>(std::ceil(m_months * GrowthStandard::daysPerMonth)));
    // About 120 samples are enough for a smooth curve: a six-month chart samples each day, a
    // five-year one every 15 days.
    const int step = std::max(1, lastDay / 120);
    // Start values that the first sample or point replaces.
    m_low = 1e9;
    m_high = 0;
    for (std::size_t b = 0; b < percentiles.size(); ++b) {
        const double z = GrowthStandard::zOfPercentile(percentiles[b]);
        m_bands[b].clear();
        // The last step is cut short to land exactly on lastDay, so the curve reaches the end even
        // when step does not divide it. The break below is the only way out of the loop.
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
    // The baby's values widen the range too, so a point far outside the bands still fits on the
    // chart.
    for (const auto& p : m_points) {
        m_low = std::min(m_low, p.value);
        m_high = std::max(m_high, p.value);
    }
    // With no curves and no points m_low is still 1e9. The fallback keeps the range above zero,
    // which toPlot divides by.
    if (m_high <= m_low) {
        m_low = 0;
        m_high = 1;
    }
    const double margin = (m_high - m_low) * 0.05;
    m_low = std::max(0.0, m_low - margin);
    m_high += margin;
}

platform::Rect GrowthChartPainter::plotArea(const platform::Rect& b) const
{
    return { b.x + 28, b.y + 6, b.width - 44, b.height - 22 };
}

platform::Point GrowthChartPainter::toPlot(const platform::Rect& area, double ageDays, double value) const
{
    const double months = ageDays / GrowthStandard::daysPerMonth;
    // Canvas y grows downwards, so the value's share of the range is taken off the bottom edge.
    return { area.x + area.width * months / m_months, area.maxY() - area.height * (value - m_low) / (m_high - m_low) };
}

void GrowthChartPainter::draw(platform::Canvas& canvas, const platform::Rect& bounds) const
{
    using platform::TextAlignment;
    const platform::Rect area = plotArea(bounds);
    const platform::Font font = ChartLook::font(8);
    const platform::Color& axisText = ChartLook::axisText;

    const double yStep = ChartLook::niceStep(m_high - m_low, 5);
    // The first line is the first multiple of the step inside the range: from 2 with step 5 the
    // lines start at 5.
    for (double v = std::ceil(m_low / yStep) * yStep; v <= m_high; v += yStep) {
        const platform::Point left = toPlot(area, 0, v);
        canvas.drawLine(left, { area.maxX(), left.y }, ChartLook::grid, 0.5);
        canvas.drawText({ ChartLook::number(v), font, 24, 0, 1, TextAlignment::Right }, { bounds.x, left.y - 6, 25, 12 }, axisText, true);
    }
    // Whole months up to a year, then quarters up to two years, then half years.
    const double xStep = m_months <= 12 ? 1 : m_months <= 24 ? 3 : 6;
    for (double m = 0; m <= m_months + 1e-9; m += xStep) {
        const platform::Point bottom = toPlot(area, m * GrowthStandard::daysPerMonth, m_low);
        canvas.drawLine({ bottom.x, area.y }, bottom, ChartLook::grid, 0.5);
        canvas.drawText({ ChartLook::number(m), font, 20, 0, 1, TextAlignment::Center }, { bottom.x - 10, area.maxY() + 1, 20, 10 }, axisText, true);
    }
    canvas.drawText({ "月龄", font, 30, 0, 1, TextAlignment::Right }, { area.maxX() - 32, area.maxY() - 11, 30, 10 }, axisText, true);
    canvas.drawText({ m_unit, font, 24 }, { area.x + 2, area.y, 24, 10 }, axisText, true);

    canvas.save();
    // The curves can run slightly past the axis (183 sampled days against 182.625 for six months),
    // and the clip cuts that off. It is undone before the frame and the outer labels, which need
    // the space beyond it.
    canvas.clip(area);
    auto band = [&](std::size_t lower, std::size_t upper, const platform::Color& colour) {
        std::vector<platform::Point> shape;
        // The outline goes forward along the upper curve and back along the lower one; both in the
        // same direction would make it cross itself.
        for (const auto& p : m_bands[upper])
            shape.push_back(toPlot(area, p.ageDays, p.value));
        for (auto it = m_bands[lower].rbegin(); it != m_bands[lower].rend(); ++it)
            shape.push_back(toPlot(area, it->ageDays, it->value));
        canvas.fillPolygon(shape, colour);
    };
    // The indexes follow percentiles: 0 and 4 are P3 and P97, 1 and 3 are P15 and P85, and 2 is
    // the P50 line drawn stronger below.
    band(0, 4, outerBand);
    band(1, 3, innerBand);
    for (std::size_t b = 0; b < m_bands.size(); ++b) {
        std::vector<platform::Point> line;
        for (const auto& p : m_bands[b])
            line.push_back(toPlot(area, p.ageDays, p.value));
        canvas.strokePolyline(line, b == 2 ? ChartLook::accent.withAlpha(0.6) : ChartLook::accent.withAlpha(0.25), b == 2 ? 1 : 0.5);
    }
    std::vector<platform::Point> baby;
    for (const auto& p : m_points)
        baby.push_back(toPlot(area, p.ageDays, p.value));
    canvas.strokePolyline(baby, ChartLook::accent, 1.5);
    for (const auto& p : baby)
        canvas.fillEllipse({ p.x - 2.5, p.y - 2.5, 5, 5 }, ChartLook::accent);
    canvas.restore();
    canvas.strokeRect(area, platform::Color::white(0.7), 0.5);

    // The percentile names at the right end of their lines.
    for (std::size_t b = 0; b < m_bands.size(); ++b) {
        // A standard without rows leaves the curves empty, and back() needs a point.
        if (m_bands[b].empty())
            continue;
        const platform::Point end = toPlot(area, m_bands[b].back().ageDays, m_bands[b].back().value);
        if (end.y > area.y && end.y < area.maxY())
            canvas.drawText({ "P" + ChartLook::number(percentiles[b]), ChartLook::font(7), 20 }, { area.maxX() + 1, end.y - 5, 20, 10 }, axisText, true);
    }
}
