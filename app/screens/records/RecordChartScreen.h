#pragma once

#include "app/model/records/RecordCharts.h"

#include "platform/ui/ViewController.h"

#include <array>
#include <memory>

namespace ui {
class Button;
class View;
}
class ReportShare;

// What the chart screens share: the row at the top with the switch between the last 14 and
// the last 30 days (ending today) and "生成体检小结", and the records read for those days.
class RecordChartScreen : public ui::ViewController {
public:
    enum Tag { FourteenDays = 81, ThirtyDays = 82, OpenTotals = 83, MakeReport = 84 };
    static constexpr int shortDays = 14;
    static constexpr int longDays = 30;

    int days() const { return m_days; }
    // Shows the last `days` days (14 or 30) and reads them.
    void showDays(int days);
    // Reads the records of the shown days again and redraws the charts.
    void reload();
    const RecordCharts& charts() const { return m_charts; }
    // Offers the check-up summary of the shown days' pattern by mail or for the album.
    void makeReport();

    void loadView() override;
    void viewWillAppear(bool animated) override;

protected:
    explicit RecordChartScreen(int days)
        : m_days(days)
    {
    }
    // The screen's charts below the row, from y `top` on.
    virtual void addCharts(ui::View& root, double top) = 0;
    virtual void showCharts() = 0;
    // The pattern screen's way to the totals; none on the totals screen.
    virtual void addExtraButton(ui::View&) {}
    std::shared_ptr<ui::Button> rowButton(ui::Rect frame, int tag, const char* title);

private:
    void markDays();

    int m_days;
    RecordCharts m_charts;
    std::array<std::shared_ptr<ui::Button>, 2> m_dayButtons;
    std::shared_ptr<ReportShare> m_share;
};

// The pattern of the last days: one column per day, 0:00 to 24:00 top to bottom, sleeps as
// bars, feedings as ticks, diapers as dots.
class Track_Pattern : public RecordChartScreen {
public:
    enum Tag { PatternChart = 85 };
    static constexpr const char* screenTitle = "作息规律";

    static std::shared_ptr<Track_Pattern> create(int days = shortDays);

    // The totals of the same days (the row's "间隔与总量").
    void openTotals();
    const std::shared_ptr<class PatternChartView>& patternChart() const { return m_chart; }
    std::string className() const override { return "Track_Pattern"; }

protected:
    void addCharts(ui::View& root, double top) override;
    void showCharts() override;
    void addExtraButton(ui::View& root) override;

private:
    using RecordChartScreen::RecordChartScreen;
    std::shared_ptr<class PatternChartView> m_chart;
};

// The feeding intervals and the daily totals (feedings, volume, sleep hours) of the last days,
// each with its seven-day average line.
class Track_DailyTotals : public RecordChartScreen {
public:
    enum Tag { FirstChart = 91 }; // 91 intervals, 92 feedings, 93 volume, 94 sleep
    static constexpr const char* screenTitle = "间隔与总量";

    static std::shared_ptr<Track_DailyTotals> create(int days = shortDays);

    const std::shared_ptr<class DailyChartView>& chart(int total) const { return m_charts[static_cast<std::size_t>(total)]; }
    std::string className() const override { return "Track_DailyTotals"; }

protected:
    void addCharts(ui::View& root, double top) override;
    void showCharts() override;

private:
    using RecordChartScreen::RecordChartScreen;
    std::array<std::shared_ptr<class DailyChartView>, RecordCharts::totalCount> m_charts;
};
