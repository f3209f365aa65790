/*
 * Runs the two chart screens: a base that builds the button row and reads the records, and
 * subclasses that place and fill the charts. Control goes from loadView, which lets the subclass
 * add its views, to reload, which reads the records, marks the chosen button and calls showCharts.
 * That order matters, because showCharts uses the views addCharts made. A change of the number of
 * days and a return to the screen take the same way through reload.
 */
#include "app/screens/records/RecordChartScreen.h"

#include "app/screens/records/RecordChartViews.h"
#include "app/screens/records/ReportShare.h"
#include "app/screens/kit/BarLook.h"

#include "app/model/core/AppStatus.h"

#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

namespace {

constexpr double rowTop = 4;
constexpr double rowHeight = 26;
// The record strip covers the view from y 367 on.
constexpr double visibleBottom = 363;

}

std::shared_ptr<ui::Button> RecordChartScreen::rowButton(ui::Rect frame, int tag, const char* title)
{
    auto button = ui::Button::create(frame);
    button->setTag(tag);
    button->setTitle(title);
    button->setTitleFont(ui::Font::boldSystemFont(12));
    button->setTitleColor(ui::Color::white());
    button->setBackgroundColor(BarLook::pink);
    // Half the height gives the button round ends.
    button->setCornerRadius(rowHeight / 2);
    return button;
}

void RecordChartScreen::loadView()
{
    setView(ui::View::create({ 0, 0, ui::Window::width, ui::Window::height - ui::Window::statusBarHeight - 44 }));
    auto root = view();
    root->setBackgroundColor(ui::Color::white(0.96));
    auto self = std::static_pointer_cast<RecordChartScreen>(shared_from_this());

    m_dayButtons[0] = rowButton({ 8, rowTop, 46, rowHeight }, FourteenDays, "14天");
    m_dayButtons[0]->onTap = ui::weakAction(self, &RecordChartScreen::showDays, int(shortDays));
    m_dayButtons[1] = rowButton({ 58, rowTop, 46, rowHeight }, ThirtyDays, "30天");
    m_dayButtons[1]->onTap = ui::weakAction(self, &RecordChartScreen::showDays, int(longDays));
    for (const auto& button : m_dayButtons)
        root->addSubview(button);
    addExtraButton(*root);
    auto report = rowButton({ 206, rowTop, 106, rowHeight }, MakeReport, "生成体检小结");
    report->onTap = ui::weakAction(self, &RecordChartScreen::makeReport);
    root->addSubview(report);

    // The charts start at y 34: the row's top 4, its height 26 and a gap of 4.
    addCharts(*root, rowTop + rowHeight + 4);
    reload();
}

void RecordChartScreen::viewWillAppear(bool)
{
    // Records may have changed while another screen lay on top, so they are read again.
    reload();
}

void RecordChartScreen::showDays(int days)
{
    // Any count other than 30 becomes 14, so m_days matches one of the two buttons from here on.
    m_days = days == longDays ? longDays : shortDays;
    reload();
}

void RecordChartScreen::markDays()
{
    for (std::size_t i = 0; i < m_dayButtons.size(); ++i) {
        // The first button stands for 14 days, the second for 30. With 30 shown, the first
        // compares true with false and is grey; the second compares false with false and is pink.
        const bool chosen = (i == 0) == (m_days == shortDays);
        m_dayButtons[i]->setBackgroundColor(chosen ? BarLook::pink : ui::Color::white(0.85));
        m_dayButtons[i]->setTitleColor(chosen ? ui::Color::white() : ui::Color::white(0.3));
    }
}

void RecordChartScreen::reload()
{
    // Before loadView there are no buttons or charts to update. A number of days chosen that early
    // stays in m_days, and loadView's own reload reads it.
    if (!isViewLoaded())
        return;
    const DateFields now = platform::calendar::now();
    m_charts = RecordCharts::read({ now.year, now.month, now.day, 0, 0 }, m_days, platform::calendar::parseDay(AppStatus::singtonAppStatus()->BBirthDay()));
    markDays();
    showCharts();
}

void RecordChartScreen::makeReport()
{
    // Held in a member so that it outlives this call; a further report replaces it.
    m_share = ReportShare::create(m_days);
    m_share->offer(view());
}

std::shared_ptr<Track_Pattern> Track_Pattern::create(int days)
{
    auto screen = std::shared_ptr<Track_Pattern>(new Track_Pattern(days));
    screen->setTitle(screenTitle);
    return screen;
}

void Track_Pattern::addExtraButton(ui::View& root)
{
    // Fills the gap in the shared row between the 30-day button, which ends at x 104, and the
    // report button at 206.
    auto totals = rowButton({ 108, rowTop, 94, rowHeight }, OpenTotals, "间隔与总量");
    totals->onTap = ui::weakAction(std::static_pointer_cast<Track_Pattern>(shared_from_this()), &Track_Pattern::openTotals);
    root.addSubview(totals);
}

void Track_Pattern::addCharts(ui::View& root, double top)
{
    m_chart = PatternChartView::create({ 4, top, 312, visibleBottom - top });
    m_chart->setTag(PatternChart);
    root.addSubview(m_chart);
}

void Track_Pattern::showCharts()
{
    m_chart->setPattern(charts().pattern);
}

void Track_Pattern::openTotals()
{
    // The totals open with the days shown here; a switch made there does not come back to this
    // screen.
    if (auto stack = navigationController())
        stack->pushViewController(Track_DailyTotals::create(days()), false);
}

std::shared_ptr<Track_DailyTotals> Track_DailyTotals::create(int days)
{
    auto screen = std::shared_ptr<Track_DailyTotals>(new Track_DailyTotals(days));
    screen->setTitle(screenTitle);
    return screen;
}

void Track_DailyTotals::addCharts(ui::View& root, double top)
{
    // Shares the space evenly and leaves 3 points under each chart: with top 34 and four totals, a
    // share is 82.25 and a chart 79.25 high.
    const double height = (visibleBottom - top) / static_cast<int>(RecordCharts::totalCount);
    for (int i = 0; i < RecordCharts::totalCount; ++i) {
        auto chart = DailyChartView::create({ 4, top + height * i, 312, height - 3 });
        chart->setTag(FirstChart + i);
        root.addSubview(chart);
        m_charts[static_cast<std::size_t>(i)] = chart;
    }
}

void Track_DailyTotals::showCharts()
{
    // The index ties a total to its view and tag, so the order in RecordCharts decides which chart
    // stands where.
    for (int i = 0; i < RecordCharts::totalCount; ++i) {
        m_charts[static_cast<std::size_t>(i)]->setSeries(charts().totals[static_cast<std::size_t>(i)]);
    }
}
