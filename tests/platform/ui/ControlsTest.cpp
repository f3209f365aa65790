/*
 * Checks switches, pickers, tab bars, the activity indicator and the keyboard lift, sending taps
 * through a window where a control needs them. Counters in the callbacks separate what a tap did
 * from what a setter did. No run loop is used: values are read right after each call, even while
 * an animation is still under way.
 */
#include "platform/base/Clock.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyboardLift.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using namespace ui;

// Controls tell their owner about what the user does, never about what the program sets.
TEST(Controls, UserChangesAreReportedAndProgramChangesAreNot)
{
    auto window = Window::create();
    auto sw = Switch::create({ 10, 100 });
    auto picker = PickerView::create({ 0, 200, 320, 216 });
    picker->setRows({ { "男", "女" } });
    window->view()->addSubview(sw);
    window->view()->addSubview(picker);
    int switchChanges = 0, pickerChanges = 0;
    sw->onValueChanged = [&] { ++switchChanges; };
    picker->onValueChanged = [&] { ++pickerChanges; };

    sw->setOn(true);
    picker->selectRow(1, 0);
    // Neither counter can fall below zero, so a sum of 0 means that both setters stayed silent.
    EXPECT_EQ(switchChanges + pickerChanges, 0);

    window->tap(sw->frameInWindow().center());
    // setOn had turned the switch on, so the tap turns it off.
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(switchChanges, 1);
    // A tap one row above the middle brings that row to the middle.
    Point middle = picker->frameInWindow().center();
    // Rows are 36 high and row 1 is in the middle, so this tap lands on row 0.
    window->tap({ middle.x, middle.y - 36 });
    EXPECT_EQ(picker->selectedRow(0), 0);
    EXPECT_EQ(pickerChanges, 1);
    // Only rows 0 and 1 exist; a row outside them is refused and not reported.
    EXPECT_FALSE(picker->pickRow(5));
    EXPECT_EQ(pickerChanges, 1);

    sw->setEnabled(false);
    window->tap(sw->frameInWindow().center());
    EXPECT_EQ(switchChanges, 1);
}

TEST(Controls, TabItemsAreTaggedButtonsAndATapSelectsOne)
{
    auto window = Window::create();
    auto tabs = TabBar::create({ 10, 431, 300, 49 });
    tabs->setDrawsItems(false);
    window->view()->addSubview(tabs);
    // The last value of each item is its tag, by which the test finds the button in the window.
    tabs->setItems({ { "", "", 0 }, { "", "", 1 }, { "", "", 2 } });
    std::vector<int> chosen;
    tabs->onSelect = [&](const TabBarItem& item) { chosen.push_back(item.tag); };
    auto item = window->findViewWithTag(2);
    ASSERT_NE(item, nullptr);
    // Three items share the width of 300, so each gets 100, and the third starts at 10 + 2 * 100 =
    // 210.
    EXPECT_EQ(item->frameInWindow(), (Rect { 210, 431, 100, 49 }));
    EXPECT_TRUE(window->tapView(item));
    EXPECT_EQ(chosen, (std::vector<int> { 2 }));
    EXPECT_EQ(tabs->selectedIndex(), 2);
    // An index beyond the last item clears the selection to -1; it neither keeps the old 2 nor
    // falls back to the last item.
    tabs->setSelectedIndex(7);
    EXPECT_EQ(tabs->selectedIndex(), -1);
}

TEST(Controls, AnIndicatorShowsOnlyWhileItSpins)
{
    auto spinner = ActivityIndicator::create(ActivityIndicatorStyle::Gray);
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    spinner->setHidesWhenStopped(false);
    // The earlier stop had hidden the indicator. With automatic hiding off it can be shown while
    // it stands still.
    spinner->setHidden(false);
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
}

}

TEST(Controls, AKeyboardLiftSlidesToAnyYAndBackToWhereTheViewFirstStood)
{
    auto window = ui::Window::create();
    window->makeKey();
    auto screen = ui::View::create({ 0, 20, 320, 460 });
    window->view()->addSubview(screen);
    ui::KeyboardLift lift(screen);
    lift.lower(); // not lifted: stays
    EXPECT_EQ(screen->frame().y, 20);
    // The argument is the new y itself, not a distance: the view goes from 20 to -140.
    lift.liftTo(-140);
    EXPECT_EQ(screen->frame().y, -140);
    // The frame holds its final value at once, while the slide is still running; half of the
    // duration from now lies inside it.
    EXPECT_TRUE(ui::Animator::shared().isAnimating(platform::Clock::shared()->now() + ui::KeyboardLift::duration / 2));
    lift.liftTo(-168); // a second field lifts further and still returns to the first place
    EXPECT_EQ(screen->frame().y, -168);
    lift.lower();
    EXPECT_EQ(screen->frame().y, 20);
    EXPECT_FALSE(lift.isLifted());
    // The animator is shared by the whole process, so unfinished slides are dropped here and do
    // not reach later tests.
    ui::Animator::shared().clear();

    ui::KeyboardLift orphan(ui::View::create({ 0, 0, 10, 10 })); // a view that is gone
    // The lift does not keep its view alive: the view was a temporary and died with the previous
    // statement. Lifting then does nothing, and isLifted stays false.
    orphan.liftTo(-50);
    EXPECT_FALSE(orphan.isLifted());
}
