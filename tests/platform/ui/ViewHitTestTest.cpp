/*
 * Builds small view trees by hand and checks which view a touch reaches, either through hitTest on
 * a bare root or through a Window's tap, swipe and touch calls, where a captured counter or a
 * recording object shows what the touch set off. The closing test instead moves a panel in an
 * animation and asks the shared Animator about chosen times. It swaps the shared clock for that,
 * so it has to put a real one back at its end.
 */
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace ui;

struct HitCase {
    const char* name;
    std::function<void(View&)> change;
};

// A 100 x 100 root with one child button at (10, 10, 50, 50); the case changes the button and
// a tap at its centre must then reach the root instead.
TEST(ViewHitTest, SkipsHiddenTransparentDisabledAndNonInteractiveViews)
{
    // The disabled case casts the View down to Button, which holds because the loop passes nothing
    // but a Button.
    const HitCase cases[] = {
        { "hidden", [](View& v) { v.setHidden(true); } },
        { "fully transparent", [](View& v) { v.setAlpha(0); } },
        { "disabled", [](View& v) { static_cast<Button&>(v).setEnabled(false); } },
        { "not interactive", [](View& v) { v.setUserInteractionEnabled(false); } },
    };
    for (const auto& c : cases) {
        auto root = View::create({ 0, 0, 100, 100 });
        auto button = Button::create({ 10, 10, 50, 50 });
        root->addSubview(button);
        // The point is the button's centre, 10 + 50 / 2 = 35. Hitting the button first shows that
        // the later miss comes from the change.
        ASSERT_EQ(root->hitTest({ 35, 35 }), button) << c.name;
        c.change(*button);
        EXPECT_EQ(root->hitTest({ 35, 35 }), root) << c.name;
    }
}

TEST(ViewHitTest, ChildrenOfASkippedViewAreSkippedAndTheFrontmostWins)
{
    auto root = View::create({ 0, 0, 100, 100 });
    auto panel = View::create({ 0, 0, 100, 100 });
    auto inner = Button::create({ 10, 10, 20, 20 });
    panel->addSubview(inner);
    auto below = Button::create({ 10, 10, 20, 20 });
    // Both buttons cover the same square, so the order of adding decides: panel goes in after
    // below and lies in front of it.
    root->addSubview(below);
    root->addSubview(panel);
    EXPECT_EQ(root->hitTest({ 15, 15 }), inner);
    // Switching off the panel takes inner out too, and the search goes on to the sibling behind
    // instead of ending at root.
    panel->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({ 15, 15 }), below);
    // Outside the root's bounds nothing is hit, even a child that sticks out.
    auto outside = Button::create({ 90, 90, 40, 40 });
    // The button spans 90 to 130 on both axes and root ends at 100, so 95 lies in both and 110 in
    // the button alone.
    root->addSubview(outside);
    EXPECT_EQ(root->hitTest({ 95, 95 }), outside);
    EXPECT_EQ(root->hitTest({ 110, 110 }), nullptr);
}

TEST(ViewHitTest, WindowTapRunsTheButtonAndLabelsLetTouchesThrough)
{
    auto window = Window::create();
    auto screen = View::create({ 0, 20, 320, 460 });
    window->view()->insertSubview(screen, 0);
    auto button = Button::create({ 100, 100, 80, 40 });
    int taps = 0;
    button->onTap = [&] { ++taps; };
    screen->addSubview(button);
    // Added after the button with the same frame, the caption would take the tap if labels took
    // touches.
    auto caption = Label::create({ 100, 100, 80, 40 }, "确定");
    screen->addSubview(caption);
    // screen starts 20 down, so the button covers y 120 to 160 in the window and this is its
    // centre.
    window->tap({ 140, 140 });
    EXPECT_EQ(taps, 1);
    // A touch that leaves the button far behind is no tap.
    window->touchDown({ 140, 140 });
    window->touchMove({ 300, 400 });
    window->touchUp({ 300, 400 });
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(window->findViewWithText("确定"), caption);
    EXPECT_TRUE(window->tapView(window->findViewWithText("确定")));
    EXPECT_EQ(taps, 2);
}

TEST(ViewHitTest, TapViewTapsThePartTheKeyboardLeavesUncovered)
{
    auto window = Window::create();
    auto field = TextField::create({ 10, 40, 200, 30 });
    window->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    // Read only once the field has focus, as the keyboard has no area before that. With a top of
    // 264 the button spans 244 to 344: its centre at 294 is covered and 20 points stay in sight.
    double keyboardTop = window->keyboardRect().y;
    // The button's centre lies under the keyboard; its top strip is still in sight.
    auto button = Button::create({ 10, keyboardTop - 20, 100, 100 });
    int taps = 0;
    button->onTap = [&] { ++taps; };
    window->view()->addSubview(button);
    EXPECT_TRUE(window->tapView(button));
    EXPECT_EQ(taps, 1);
    // One wholly under the keyboard cannot be reached.
    auto covered = Button::create({ 120, keyboardTop + 10, 100, 40 });
    covered->onTap = [&] { ++taps; };
    window->view()->addSubview(covered);
    EXPECT_FALSE(window->tapView(covered));
    EXPECT_EQ(taps, 1);
}

class Counter {
public:
    void add(int n) { total += n; }
    int total = 0;
};

TEST(ViewHitTest, AWeakActionReachesItsTargetOnlyWhileItLives)
{
    auto window = Window::create();
    auto button = Button::create({ 0, 100, 100, 40 });
    window->view()->addSubview(button);
    auto counter = std::make_shared<Counter>();
    button->onTap = weakAction(counter, &Counter::add, 2);
    window->tap({ 50, 120 });
    EXPECT_EQ(counter->total, 2);
    counter.reset();
    window->tap({ 50, 120 }); // the target is gone: nothing runs
}

// A screen that follows swipes on its picture, as the calendar does.
class SwipeScreen : public ViewController {
public:
    static std::shared_ptr<SwipeScreen> create() { return std::shared_ptr<SwipeScreen>(new SwipeScreen()); }
    void touchBegan(const Touch& t) override { start = t.location; }
    // The distance is signed, so a swipe to the left is negative; vertical travel is ignored.
    void touchEnded(const Touch& t) override { swipes.push_back(t.location.x - start.x); }
    Point start;
    std::vector<double> swipes;
};

TEST(ViewHitTest, TouchesNoViewHandlesReachTheScreenButAControlKeepsItsOwn)
{
    auto window = Window::create();
    auto screen = SwipeScreen::create();
    window->setRootViewController(screen);
    auto picture = ImageView::create({ 0, 0, 320, 200 });
    picture->setUserInteractionEnabled(true);
    screen->view()->addSubview(picture);
    auto button = Button::create({ 0, 300, 100, 40 });
    screen->view()->addSubview(button);
    window->swipe({ 250, 100 }, { 50, 110 });
    EXPECT_EQ(screen->swipes, (std::vector<double> { -200 }));
    // Begins and ends on the button, so the screen must record no second swipe.
    window->swipe({ 90, 330 }, { 10, 330 });
    EXPECT_EQ(screen->swipes.size(), 1u);
}

}

#include "platform/base/Clock.h"
#include "platform/ui/Animator.h"

namespace {

TEST(ViewAnimation, TheModelTakesTheEndStateAtOnceAndTheAnimatorKnowsTheWayThere)
{
    auto clock = std::make_shared<platform::VirtualClock>(1000);
    platform::Clock::setShared(clock);
    auto window = Window::create();
    auto panel = View::create({ 0, 20, 320, 460 });
    window->view()->insertSubview(panel, 0);
    View::animate(0.3, [&] { panel->setFrame({ 0, -140, 320, 460 }); }, {}, AnimationCurve::Linear);
    EXPECT_EQ(panel->frame(), (Rect { 0, -140, 320, 460 }));
    Rect shown;
    double alpha = 0;
    // Halfway through the 0.3 s the linear curve has covered half the way from 20 to -140: 20 -
    // 160 / 2 = -60.
    ASSERT_TRUE(Animator::shared().presentation(*panel, 1000.15, shown, alpha));
    EXPECT_NEAR(shown.y, -60, 1e-6);
    EXPECT_DOUBLE_EQ(alpha, 1);
    EXPECT_FALSE(Animator::shared().presentation(*panel, 1000.3, shown, alpha));
    // A later change by other means ends the animation.
    panel->setFrame({ 0, 20, 320, 460 });
    // 1000.1 falls within the original 0.3 s, so the refusal comes from the new frame and not from
    // time running out.
    EXPECT_FALSE(Animator::shared().presentation(*panel, 1000.1, shown, alpha));
    // Animator and clock are shared by the whole process, and later tests would otherwise run on
    // this one's standing time.
    Animator::shared().clear();
    platform::Clock::setShared(std::make_shared<platform::RealClock>());
}

}
