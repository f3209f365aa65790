/*
 * Draws the whole summary on one page of fixed size. The section tops are fixed numbers in draw(),
 * and heading() returns the y where a section's content starts, 22 below its top. Nothing flows or
 * moves down, so a section that grows must still end above the next top. All figures come from the
 * report; the helpers only format and place them.
 */
#include "app/model/report/CheckupReportPage.h"

#include "app/model/records/ChartLook.h"
#include "app/model/report/CheckupReport.h"
#include "app/model/records/GrowthChartPainter.h"
#include "app/model/records/PatternPainter.h"

#include "platform/graphics/Canvas.h"

#include <cstdio>

namespace {

using platform::Rect;
using platform::TextAlignment;

constexpr double margin = 36;
// The width left between the two margins; the sections align to it.
constexpr double contentWidth = CheckupReportPage::size.width - 2 * margin;

std::string shortDay(const DateFields& day)
{
    return std::to_string(day.month) + "/" + std::to_string(day.day);
}

std::string decimals(double value, int places)
{
    char text[32];
    // The precision is an argument: 7.256 gives "7.26" with 2 places and "7.3" with 1.
    std::snprintf(text, sizeof text, "%.*f", places, value);
    return text;
}

void text(platform::Canvas& canvas, const std::string& s, double size, const Rect& box, const platform::Color& colour = ChartLook::text,
    bool bold = false, TextAlignment alignment = TextAlignment::Left)
{
    const platform::Font font = bold ? platform::Font::boldSystemFont(size) : platform::Font::systemFont(size);
    canvas.drawText({ s, font, box.width, 0, 1, alignment }, box, colour, true);
}

// A section's heading with a rule under it; gives the y below.
double heading(platform::Canvas& canvas, const std::string& title, double y)
{
    text(canvas, title, 12, { margin, y, contentWidth, 16 }, ChartLook::accent, true);
    canvas.drawLine({ margin, y + 18 }, { margin + contentWidth, y + 18 }, ChartLook::accent.withAlpha(0.4), 0.6);
    // The rule lies 18 below the top and content starts 4 below the rule, so the heading at 96
    // puts the growth section at 118.
    return y + 22;
}

std::string measurementText(const char* what, const std::optional<CheckupReport::Latest>& latest, const char* unit, int places,
    const std::string& birthday)
{
    if (!latest)
        return std::string(what) + " 暂无记录";
    std::string out = std::string(what) + " " + decimals(latest->point.value, places) + " " + unit;
    // A point stores an age, not a date, so the day is counted from the birthday: age 31 for a
    // birthday of 2024-01-01 gives 2024-02-01. If the birthday can't be parsed, the day is left
    // out.
    if (auto born = platform::calendar::parseDay(birthday))
        out += "（" + platform::calendar::dayText(platform::calendar::addDays(*born, latest->point.ageDays)) + "）";
    return out;
}

void drawGrowth(platform::Canvas& canvas, const CheckupReport& report, double y)
{
    // Two equal columns with a gap of 12 between them.
    const double half = (contentWidth - 12) / 2;
    const struct {
        GrowthStandard::Measure measure;
        const char* what;
        const char* unit;
        int places;
        // These are references into the report, which outlives this table; nothing is copied.
        const std::optional<CheckupReport::Latest>& latest;
        const std::vector<GrowthCurve::Point>& points;
    } charts[] = {
        { GrowthStandard::Measure::Weight, "体重", "kg", 2, report.weight, report.growth.weight },
        { GrowthStandard::Measure::LengthHeight, "身长", "cm", 1, report.length, report.growth.length },
    };
    for (int i = 0; i < 2; ++i) {
        const auto& c = charts[i];
        const double x = margin + i * (half + 12);
        text(canvas, measurementText(c.what, c.latest, c.unit, c.places, report.birthday), 10, { x, y, half, 14 });
        // The fallback also covers a measurement that exists but has no percentile text.
        const std::string percentile = c.latest && !c.latest->percentile.empty() ? c.latest->percentile
                                                                                 : std::string(i == 0 ? "体重" : "身高") + " 暂无记录";
        text(canvas, percentile, 10, { x, y + 14, half, 14 }, ChartLook::accent, true);
        GrowthChartPainter painter;
        painter.setCurve(c.measure, report.sex, c.points, report.ageDays);
        // With y at 118 the chart spans 148 to 278, just above the next heading at 282.
        painter.draw(canvas, { x, y + 30, half, 130 });
    }
}

// One table of averages: a label column and the two periods.
void drawTable(platform::Canvas& canvas, const std::vector<std::pair<std::string, std::pair<std::string, std::string>>>& rows, const Rect& box,
    const CheckupReport& report)
{
    // The label column takes 46% of the width and the two value columns 27% each. The height of
    // `box` isn't used; the rows decide how far the table reaches.
    const double labelWidth = box.width * 0.46;
    const double valueWidth = (box.width - labelWidth) / 2;
    const double row = 14;
    // Each period's name over the days it averages (fewer when the log or the baby is younger).
    auto header = [&](const CheckupReport::Period& p, const char* name, double x) {
        text(canvas, name, 8, { x, box.y, valueWidth - 4, 11 }, ChartLook::text, true, TextAlignment::Right);
        text(canvas, shortDay(p.first) + "–" + shortDay(p.last), 7, { x, box.y + 11, valueWidth - 4, 10 }, ChartLook::axisText, false, TextAlignment::Right);
    };
    header(report.week, "近7天", box.x + labelWidth);
    header(report.month, "近30天", box.x + labelWidth + valueWidth);
    // The two header lines take 22, so row i starts at box.y + 22 + 14 * i. The swatches in
    // drawAverages repeat these numbers.
    double y = box.y + 22;
    for (std::size_t i = 0; i < rows.size(); ++i, y += row) {
        if (i % 2 == 0)
            canvas.fillRect({ box.x, y, box.width, row }, platform::Color::white(0.96));
        text(canvas, rows[i].first, 9, { box.x + 4, y, labelWidth - 4, row });
        text(canvas, rows[i].second.first, 9, { box.x + labelWidth, y, valueWidth - 4, row }, ChartLook::text, false, TextAlignment::Right);
        text(canvas, rows[i].second.second, 9, { box.x + labelWidth + valueWidth, y, valueWidth - 4, row }, ChartLook::text, false, TextAlignment::Right);
    }
}

void drawAverages(platform::Canvas& canvas, const CheckupReport& report, double y)
{
    const auto& w = report.week.averages;
    const auto& m = report.month.averages;
    // Calls `value` for the week and then for the month, matching the left and right value columns
    // of drawTable.
    auto both = [](auto value) { return std::make_pair(value(true), value(false)); };
    auto pick = [&](bool week) -> const RecordFigures::Averages& { return week ? w : m; };
    auto interval = [&](bool week) {
        const auto& hours = week ? report.week.intervalHours : report.month.intervalHours;
        // A period without a mean interval shows a dash, so it can't be mistaken for an interval
        // of 0 hours.
        return hours ? ChartLook::oneDecimal(*hours) : std::string("—");
    };
    // Five rows starting at 326 end at 396, above the heading at 404. A sixth would reach 410 and
    // run into it.
    const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> main {
        { "喂奶（次/天）", both([&](bool k) { return ChartLook::oneDecimal(pick(k).feedings); }) },
        { "奶量（ml/天）", both([&](bool k) { return ChartLook::oneDecimal(pick(k).volume); }) },
        { "喂奶间隔（小时）", both(interval) },
        { "睡眠（小时/天）", both([&](bool k) { return ChartLook::oneDecimal(pick(k).sleepHours); }) },
        { "尿片（次/天）", both([&](bool k) { return ChartLook::oneDecimal(pick(k).diapers); }) },
    };
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> colours;
    // Name and figure share the index c, so diaperNames and byColour must keep the same order.
    for (std::size_t c = 0; c < ChartLook::diaperNames.size(); ++c)
        colours.push_back({ std::string("尿片 ") + ChartLook::diaperNames[c] + "（次/天）", both([&](bool k) { return ChartLook::oneDecimal(pick(k).byColour[c]); }) });
    // This row appears when either period has such diapers. It comes last, so the colour rows keep
    // the positions the swatches expect.
    if (w.otherDiapers > 0 || m.otherDiapers > 0)
        colours.push_back({ "尿片 其他颜色（次/天）", both([&](bool k) { return ChartLook::oneDecimal(pick(k).otherDiapers); }) });
    const double half = (contentWidth - 12) / 2;
    drawTable(canvas, main, { margin, y, half, 0 }, report);
    drawTable(canvas, colours, { margin + half + 12, y, half, 0 }, report);
    // The swatches beside the colour names.
    for (std::size_t c = 0; c < ChartLook::diapers.size(); ++c)
        canvas.fillEllipse({ margin + half + 12 - 7, y + 22 + 14 * static_cast<double>(c) + 4, 6, 6 }, ChartLook::diapers[c]);
}

void drawCheckups(platform::Canvas& canvas, const CheckupReport& report, double y)
{
    std::string place = report.hospital;
    // The separator is added only when there is a hospital before the doctor.
    if (!report.doctor.empty())
        place += (place.empty() ? "" : " · ") + report.doctor;
    if (!place.empty())
        text(canvas, place, 9, { margin, y, contentWidth, 13 }, ChartLook::axisText);
    // Moves down only if the place line was drawn, so the dates close up otherwise.
    y += place.empty() ? 0 : 14;
    if (report.nextCheckups.empty()) {
        text(canvas, "暂无（可在“资料”中填写复检日期）", 10, { margin, y, contentWidth, 14 });
        return;
    }
    const double cell = contentWidth / 4;
    // Four cells to a row and at most two rows: i = 5 lands in the second column of the second
    // row. The list is sorted, so the bold first entry is the soonest check-up.
    for (std::size_t i = 0; i < report.nextCheckups.size() && i < 8; ++i) {
        const auto& c = report.nextCheckups[i];
        const double x = margin + cell * static_cast<double>(i % 4);
        text(canvas, platform::calendar::dayText(c.date) + " " + c.label, 10, { x, y + 15 * static_cast<double>(i / 4), cell - 4, 14 }, ChartLook::text, i == 0);
    }
}

}

void CheckupReportPage::draw(platform::Canvas& canvas, const CheckupReport& report)
{
    // Must come first, as it covers the whole page.
    canvas.fillRect({ 0, 0, size.width, size.height }, platform::Color::white());
    text(canvas, "体检小结", 22, { margin, 30, 200, 28 }, ChartLook::accent, true);
    text(canvas, "生成于 " + platform::calendar::chineseDayText(report.today), 9, { margin + contentWidth - 200, 38, 200, 14 }, ChartLook::axisText, false,
        TextAlignment::Right);
    canvas.drawLine({ margin, 62 }, { margin + contentWidth, 62 }, ChartLook::accent, 1);

    double x = margin;
    // The drawn width of the name decides where the line about the baby starts, 12 further right;
    // that line gets whatever width remains.
    x += canvas.drawText({ report.name, platform::Font::boldSystemFont(16), 240 }, { x, 68, 240, 22 }, ChartLook::text, true).width + 12;
    std::string about = report.sexText.empty() ? "" : report.sexText + " · ";
    about += report.ageText + " · 出生于 " + report.birthday;
    text(canvas, about, 11, { x, 68, margin + contentWidth - x, 22 });

    // The heading is an argument, so it is drawn before the section and hands over its starting y.
    drawGrowth(canvas, report, heading(canvas, "生长发育（WHO儿童生长标准）", 96));
    drawAverages(canvas, report, heading(canvas, "近期平均", 282));
    // The title counts the days really in the charts. The pattern fills 426 to 612, which leaves 6
    // before the heading at 618.
    const double patternTop = heading(canvas, "最近" + std::to_string(report.charts.days.size()) + "天的规律", 404);
    PatternPainter pattern;
    pattern.setPattern(report.charts.pattern);
    pattern.draw(canvas, { margin, patternTop, contentWidth, 186 });
    drawCheckups(canvas, report, heading(canvas, "下次体检", 618));

    double y = heading(canvas, "家长的问题", 688);
    // Writing lines at 730, 752, 774 and 796; the next would be 818, and the limit of 806 keeps it
    // off the footer at 814.
    for (y += 20; y < 806; y += 22)
        canvas.drawLine({ margin, y }, { margin + contentWidth, y }, platform::Color::white(0.8), 0.5);
    text(canvas, "由 Velnor Baby 的宝宝记录生成；百分位依据世界卫生组织儿童生长标准（2006）。", 7, { margin, 814, contentWidth, 10 }, ChartLook::axisText);
}
