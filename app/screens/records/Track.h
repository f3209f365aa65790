#pragma once

#include "app/model/server/RecordChanges.h"
#include "app/screens/records/BabyHeader.h"
#include "app/screens/records/BusyGuard.h"
#include "app/screens/records/DayStepper.h"

#include "platform/ui/ViewController.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ActivityIndicator;
class Button;
class ScrollView;
}
class MarkColumn;

// The record home: the baby header, the day with previous and next buttons, and a 24-hour
// timeline with one column per kind, each record of the day a mark at its half hour (sleep
// and other entries a bar from start to end), all of a column's marks drawn by its MarkColumn. A column opens that kind's day list. It only
// reads; it loads the day again a second after each appearance.
class Track : public ui::ViewController {
public:
    enum Tag { Back = 1, PreviousDay = 2, NextDay = 3, FirstColumn = 5, GrowthChart = 30, Week = 31, Pattern = 32, QuickLogButton = 33 };
    static constexpr double loadDelay = 1;

    static std::shared_ptr<Track> create();

    // What the shell does when the person leaves the record home (返回) and when a column asks
    // for its kind's day list (the column's tag); the shell that shows the screen sets them.
    std::function<void()> onLeave;
    std::function<void(int tag)> onOpenKind;

    void LoadDateSource();
    void getSqliteSource();
    void updateNote();
    void pressedHomepage(int tag);
    void pressedSubview(int tag);
    void isFalse() { m_isLoad.clear(); }
    // The growth chart and the week ending on the shown day, from the navigation bar's right.
    void openGrowthChart();
    void openWeek();
    // The pattern of the last days, and from it the totals and the check-up summary.
    void openPattern();
    // The quick log (快速记录), from the navigation bar's left beside 返回.
    void openQuickLog();
    // Shows `day` (the week's tapped day) and loads it when the screen appears again.
    void showDay(const DateFields& day);

    bool isBusy() const { return m_isLoad.isBusy(); }
    const DateFields& m_date() const { return m_day.m_date; }
    std::string dayLabelText() const;
    const std::shared_ptr<ui::ScrollView>& m_dateScrol() const { return m_scroll; }
    const std::shared_ptr<ui::Button>& m_note(int column) const { return m_columns[static_cast<std::size_t>(column)]; }
    // The marks of a column (0 sleep ... 4 others) on the shown day, top to bottom as drawn.
    const std::shared_ptr<MarkColumn>& marks(int column) const { return m_marks[static_cast<std::size_t>(column)]; }
    std::size_t markCount(int column) const;

    // "12:00 PM" at noon (label 12) and "12:00 AM" at midnight (label 24); label 0 is empty.
    static std::string hourLabelText(int k);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "Track"; }

    std::vector<std::string> m_sleep_startTime, m_sleep_endTime, m_feed_Time, m_growth_Time, m_diaper_Time, m_other_startTime,
        m_other_endTime;

protected:
    Track() = default;

private:
    void init();
    void recordsChanged(const RecordChanges& changes);

    BabyHeader m_header;
    DayStepper m_day;
    BusyGuard m_isLoad;
    std::shared_ptr<ui::ScrollView> m_scroll;
    std::array<std::shared_ptr<ui::Button>, 5> m_columns;
    std::array<std::shared_ptr<MarkColumn>, 5> m_marks;
    std::shared_ptr<ui::ActivityIndicator> m_wait;
};
