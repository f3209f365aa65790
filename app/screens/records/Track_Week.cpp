/*
 * Draws a week of sleep, feedings and diapers as three charts with the same seven-day columns and
 * lets a tap on a column choose that day. loadView lays out the charts and the day buttons, then
 * reload reads the summary ending at m_lastDay and turns it into columns and button titles. The
 * summary stays in m_days, so a tap reports the date that was last drawn at that position.
 */
#include "app/screens/records/Track_Week.h"

#include "app/screens/records/RecordChangesObserver.h"

#include "app/screens/records/WeekBarChart.h"
#include "app/screens/kit/BarLook.h"
#include "app/model/records/ChartLook.h"

#include "platform/ui/Button.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <cstdio>

namespace {

const ui::Color sleepColour = ChartLook::sleep;
const ui::Color feedingColour = BarLook::pink;
const ui::Color otherDiaperColour = ChartLook::otherDiaper;

constexpr double chartX = 4;
constexpr double chartHeight = 104;
constexpr double chartGap = 4;

std::string hours(int minutes)
{
    char text[16];
    // One decimal is kept: 450 minutes give "7.5" and 50 minutes give "0.8".
    std::snprintf(text, sizeof text, "%.1f", minutes / 60.0);
    return text;
}

std::string volume(double value)
{
    char text[24];
    // Rounding to tenths comes first, then %g drops a needless zero: 90.26 gives "90.3" and 120.0
    // gives "120".
    std::snprintf(text, sizeof text, "%g", std::round(value * 10) / 10);
    return text;
}

}

std::shared_ptr<Track_Week> Track_Week::create(const DateFields& lastDay)
{
    auto screen = std::shared_ptr<Track_Week>(new Track_Week(lastDay));
    screen->setTitle(screenTitle);
    return screen;
}

const std::shared_ptr<WeekBarChart>& Track_Week::chart(int tag) const
{
    // The tag is turned into an index without a range check, so it must be SleepChart or one of
    // the two tags after it.
    return m_charts[static_cast<std::size_t>(tag - SleepChart)];
}

void Track_Week::loadView()
{
    // The record strip covers the view from y 367 on.
    setView(ui::View::create({ 0, 0, ui::Window::width, ui::Window::height - ui::Window::statusBarHeight - 44 }));
    auto root = view();
    root->setBackgroundColor(ui::Color::white(0.96));
    observeRecordChanges(std::static_pointer_cast<Track_Week>(shared_from_this()), &Track_Week::recordsChanged);
    for (int i = 0; i < 3; ++i) {
        // The charts start at y 4, 112 and 220, so the last one ends at 324.
        auto chart = WeekBarChart::create({ chartX, chartGap + (chartHeight + chartGap) * i, 312, chartHeight });
        chart->setTag(SleepChart + i);
        root->addSubview(chart);
        m_charts[static_cast<std::size_t>(i)] = chart;
    }
    auto self = std::static_pointer_cast<Track_Week>(shared_from_this());
    const double daysTop = chartGap;
    // 4 + 108 * 3 + 22 = 350: the 22 points under the charts hold the day titles, and the buttons
    // still end above the strip.
    const double daysBottom = chartGap + (chartHeight + chartGap) * 3 + 22;
    for (int i = 0; i < WeekSummary::days; ++i) {
        // A day's whole column is its button; its title is the day under the charts.
        auto button = ui::Button::create({ chartX + WeekBarChart::columnsLeft + WeekBarChart::columnWidth * i, daysTop, WeekBarChart::columnWidth, daysBottom - daysTop });
        button->setTag(FirstDay + i);
        button->setTitleFont(ui::Font::systemFont(10));
        button->setTitleColor(ui::Color::white(0.3));
        // The top inset of 346 - 22 = 324 pushes the title below the charts into the last 22
        // points of the button.
        button->setTitleInsets({ daysBottom - daysTop - 22, 0, 0, 0 });
        button->onTap = ui::weakAction(self, &Track_Week::chooseDay, i);
        root->addSubview(button);
        m_dayButtons[static_cast<std::size_t>(i)] = button;
    }
    // This must come last, because reload sets titles on the day buttons as well as columns on the
    // charts.
    reload();
}

void Track_Week::viewWillAppear(bool)
{
    reload();
}

void Track_Week::reload()
{
    // Before loadView there is nothing to fill. The first chart is enough as a test, as loadView
    // makes all charts and buttons before it calls reload.
    if (!m_charts[0])
        return;
    m_days = WeekSummary::read(m_lastDay);
    std::vector<WeekBarChart::Column> sleep, feeding, diapers;
    for (std::size_t i = 0; i < m_days.size(); ++i) {
        const auto& day = m_days[i];
        // The bar's value is in minutes while its text is in hours; a day without sleep gets no
        // text.
        sleep.push_back({ { { static_cast<double>(day.sleepMinutes), sleepColour } }, day.sleepMinutes ? hours(day.sleepMinutes) : "" });
        std::string feedText = day.feedings ? std::to_string(day.feedings) + "次" : "";
        // The bar counts feedings; the volume appears only in the text, and only if some feeding
        // was measured. Six feedings with 360 measured give "6次/360", and without a measured one
        // just "6次".
        if (day.measuredFeedings)
            feedText += "/" + volume(day.volume);
        feeding.push_back({ { { static_cast<double>(day.feedings), feedingColour } }, feedText });
        WeekBarChart::Column column;
        // Each colour adds its segment even when its count is 0, so the order of segments is the
        // same for every day, with the other diapers last.
        for (int c = 0; c < WeekSummary::colours; ++c)
            column.segments.push_back({ static_cast<double>(day.diapers[static_cast<std::size_t>(c)]), ChartLook::diapers[static_cast<std::size_t>(c)] });
        column.segments.push_back({ static_cast<double>(day.otherDiapers), otherDiaperColour });
        column.text = day.diaperCount() ? std::to_string(day.diaperCount()) : "";
        diapers.push_back(column);
        m_dayButtons[i]->setTitle(std::to_string(day.date.month) + "/" + std::to_string(day.date.day));
    }
    m_charts[0]->setColumns("睡眠（小时）", std::move(sleep));
    m_charts[1]->setColumns("喂奶（次数/总量）", std::move(feeding));
    m_charts[2]->setColumns("尿片（按颜色）", std::move(diapers));
}

void Track_Week::chooseDay(int index)
{
    // The index is checked against the days last read, and a negative one is refused before the
    // cast to an unsigned type would make it huge.
    if (index < 0 || static_cast<std::size_t>(index) >= m_days.size())
        return;
    if (onDayChosen)
        onDayChosen(m_days[static_cast<std::size_t>(index)].date);
}
