#pragma once

#include "app/model/records/store/QuickLogOperations.h"

#include "platform/base/RunLoop.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class Label;
class View;
}

// The quick log ("快速记录"): the common entries in one tap, for one thumb at night. Tiles say
// how long since the last feeding (and its side), diaper and sleep, or how long the baby has
// been asleep; a feeding timer (左侧, 右侧, 奶瓶 start it or switch the side, 暂停, 停止), a
// sleep timer (开始睡觉, 醒了, 夜醒), diapers in one tap (湿, 便, 都有) in the chosen colour, and
// after every action a bar with 撤销 for five seconds. It is presented over the whole screen,
// so its night look (dark, dim and warm; on its own from 20:00 to 07:00, and by the switch
// 夜间) has no bright bar around it, from its first frame on.
class QuickLog : public ui::ViewController {
public:
    enum Tag {
        Close = 60,
        Left = 61,
        Right = 62,
        Bottle = 63,
        Pause = 64,
        Stop = 65,
        SleepStart = 66,
        Woke = 67,
        NightWaking = 68,
        Wet = 69,
        Dirty = 70,
        Both = 71,
        UndoButton = 72,
        NightSwitch = 73,
        ReminderSwitch = 74,
        FirstSwatch = 75, // 75-79, the diaper colours 0-4
    };
    static constexpr double undoSeconds = 5;
    static constexpr const char* title = "快速记录";

    static std::shared_ptr<QuickLog> create();
    // From 20:00 until 07:00 the quick log opens in its night look.
    static bool isNightHour(int hour);

    // What the person does; each runs as the button with its tag does.
    void press(int tag);
    // Reads the records and timers again and shows them.
    void reload();
    // Sets the texts that follow the clock (the tiles, the timers); runs before each frame.
    void tick();

    bool isNight() const { return m_night; }
    void setNight(bool night);
    bool undoShown() const;
    int chosenColour() const { return m_colour; }
    std::string tileText(std::size_t index) const;
    std::string nextFeedText() const;
    std::string feedingText() const;
    std::string sleepText() const;
    std::string undoText() const;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string className() const override { return "QuickLog"; }

protected:
    QuickLog() = default;

private:
    struct Look;
    void paint();
    void paintSwitches();
    void act(const QuickLogOperations::Outcome& outcome);
    void offerUndo(const QuickLogOperations::Undo& undo, const std::string& said);
    void hideUndo();
    void takeBack();
    std::shared_ptr<ui::Button> addButton(ui::View& root, int tag, const std::string& text, ui::Rect frame);
    std::shared_ptr<ui::Label> addLabel(ui::View& root, ui::Rect frame, double size, bool bold);

    QuickLogOperations m_log;
    QuickLogOperations::Summary m_summary;
    bool m_night = false;
    int m_colour = 0;
    std::optional<QuickLogOperations::Undo> m_undo;
    platform::RunLoop::TimerId m_undoTimer = 0;

    std::vector<std::shared_ptr<ui::Button>> m_buttons;
    std::vector<std::shared_ptr<ui::Label>> m_labels;
    std::vector<std::shared_ptr<ui::View>> m_panels;
    std::array<std::shared_ptr<ui::Label>, 3> m_tiles;
    std::array<std::shared_ptr<ui::Button>, 5> m_swatches;
    std::shared_ptr<ui::Label> m_title, m_nextFeed, m_feeding, m_sleep, m_undoLabel;
    std::shared_ptr<ui::View> m_undoBar;
    std::shared_ptr<ui::Button> m_nightSwitch, m_reminderSwitch;
};
