#pragma once

#include "app/model/server/RecordChanges.h"
#include "app/model/core/DateFields.h"
#include "app/model/records/WeekSummary.h"

#include "platform/ui/ViewController.h"

#include <array>
#include <functional>
#include <memory>

namespace ui {
class Button;
}
class WeekBarChart;

// The seven days ending on a given day as three bar charts: hours of sleep, feedings with
// their volume, diapers by colour. A day's column is a button that opens that day's record home.
class Track_Week : public ui::ViewController {
public:
    enum Tag { SleepChart = 61, FeedingChart = 62, DiaperChart = 63, FirstDay = 70 };
    static constexpr const char* screenTitle = "一周概览";

    static std::shared_ptr<Track_Week> create(const DateFields& lastDay);

    // Told the day whose column was tapped; the opener shows that day and closes the week.
    std::function<void(const DateFields&)> onDayChosen;

    void reload();
    void recordsChanged(const RecordChanges&) { reload(); }
    const std::vector<WeekSummary::Day>& days() const { return m_days; }
    const std::shared_ptr<WeekBarChart>& chart(int tag) const;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "Track_Week"; }

private:
    explicit Track_Week(const DateFields& lastDay)
        : m_lastDay(lastDay)
    {
    }
    void chooseDay(int index);

    DateFields m_lastDay;
    std::vector<WeekSummary::Day> m_days;
    std::array<std::shared_ptr<WeekBarChart>, 3> m_charts;
    std::array<std::shared_ptr<ui::Button>, WeekSummary::days> m_dayButtons;
};
