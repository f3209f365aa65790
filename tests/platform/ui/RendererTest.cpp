#include "platform/base/Clock.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NetworkActivity.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace ui;

// Dark pixels ("ink") in a rectangle given in points, on a 2x image.
int inkIn(const platform::Image& img, const Rect& r)
{
    int ink = 0;
    for (int y = static_cast<int>(r.y * 2); y < static_cast<int>(r.maxY() * 2); ++y)
        for (int x = static_cast<int>(r.x * 2); x < static_cast<int>(r.maxX() * 2); ++x) {
            std::uint32_t p = img.pixel(x, y);
            int lum = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
            if (lum < 128)
                ++ink;
        }
    return ink;
}

// A window with an empty root controller under a clock fixed at 8:00. The shared clock is global,
// so the destructor puts a real one back for the tests that follow. Two of these should not be
// alive at once, as the first to go would take the fixed clock from the other.
struct Screen {
    std::shared_ptr<Window> window = Window::create();
    std::shared_ptr<ViewController> controller = ViewController::create();

    // The status bar shows the clock's time: a fixed clock keeps frames comparable.
    Screen()
    {
        platform::Clock::setShared(std::make_shared<platform::VirtualClock>(platform::Clock::fromLocal(2011, 6, 10, 8, 0)));
        window->setRootViewController(controller);
    }
    ~Screen() { platform::Clock::setShared(std::make_shared<platform::RealClock>()); }
};

TEST(Renderer, AChineseLabelHasInkWhereItIsAndNoneOutside)
{
    Screen s;
    auto label = Label::create({ 40, 100, 240, 40 }, "宝宝记录 上午好！");
    label->setFont(Font::boldSystemFont(20));
    label->setTextAlignment(TextAlignment::Center);
    s.controller->view()->addSubview(label);
    Renderer renderer;
    auto frame = renderer.render(*s.window);
    ASSERT_EQ(frame->pixelWidth(), 640);
    ASSERT_EQ(frame->pixelHeight(), 960);
    // The label sits at window y 120 (under the 20-point status bar).
    EXPECT_GT(inkIn(*frame, { 40, 120, 240, 40 }), 400);
    // The blank areas stop 5 points short of the label on both sides, at y 115 and from y 165.
    EXPECT_EQ(inkIn(*frame, { 0, 20, 320, 95 }), 0);
    EXPECT_EQ(inkIn(*frame, { 0, 165, 320, 315 }), 0);
    // The status bar is drawn (dark) above the screen.
    EXPECT_GT(inkIn(*frame, { 0, 0, 320, 20 }), 6000);
    // Every character had a glyph: no missing-glyph boxes.
    platform::TextSpec spec { label->text(), label->font() };
    EXPECT_EQ(platform::TextLayout::create(spec)->unknownGlyphCount(), 0);
}

// Pixels whose colour is far from grey, in a rectangle given in points, on a 2x image.
int colouredIn(const platform::Image& img, const Rect& r)
{
    int coloured = 0;
    for (int y = static_cast<int>(r.y * 2); y < static_cast<int>(r.maxY() * 2); ++y)
        for (int x = static_cast<int>(r.x * 2); x < static_cast<int>(r.maxX() * 2); ++x) {
            std::uint32_t p = img.pixel(x, y);
            int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
            if (std::max({ red, green, blue }) - std::min({ red, green, blue }) > 60)
                ++coloured;
        }
    return coloured;
}

TEST(Renderer, EmojiBesideChineseAreDrawnInColourNotAsBoxes)
{
    Screen s;
    auto label = Label::create({ 20, 100, 280, 40 }, "宝宝👶🍼");
    label->setFont(Font::systemFont(24));
    s.controller->view()->addSubview(label);
    platform::TextSpec spec { label->text(), label->font() };
    EXPECT_EQ(platform::TextLayout::create(spec)->unknownGlyphCount(), 0);
    Renderer renderer;
    auto frame = renderer.render(*s.window);
    // Black Chinese text first, then the two colour pictures after it.
    double chinese = platform::TextLayout::create({ "宝宝", label->font() })->size().width;
    EXPECT_EQ(colouredIn(*frame, { 20, 120, chinese, 40 }), 0);
    EXPECT_GT(colouredIn(*frame, { 20 + chinese, 120, 280 - chinese, 40 }), 200);
    // Digits, blanks and colons stay in the text face (the emoji face has keycap glyphs for them).
    auto width = [](const std::string& family) {
        return platform::TextLayout::create({ "F1 12:30", Font(family, 24) })->size().width;
    };
    // If a digit, blank or colon came from the emoji face, its different advance would make the
    // system family's line wider or narrower than the text face's.
    EXPECT_NEAR(width(Font::systemFamily), width("WenQuanYi Micro Hei"), 0.5);
}

TEST(Renderer, AnAlertCoversWhatIsUnderIt)
{
    // The same alert over an empty screen and over a screen full of black text.
    auto panelPixels = [](bool textBehind) {
        Screen s;
        if (textBehind) {
            auto label = Label::create({ 0, 0, 320, 460 }, std::string(400, 'W'));
            // Zero lifts the limit on lines, so the 400 letters wrap down the screen instead of
            // staying on one line.
            label->setNumberOfLines(0);
            label->setFont(Font::boldSystemFont(20));
            s.controller->view()->addSubview(label);
        }
        auto alert = Alert::create("", "登录成功", {}, "好");
        alert->show();
        Renderer renderer;
        auto frame = renderer.render(*s.window);
        // Taken 4 points inside the panel's edge, where rounded corners or a soft border could let
        // the background show.
        Rect panel = alert->frameInWindow().insetBy(4, 4);
        std::vector<std::uint32_t> pixels;
        for (int y = static_cast<int>(panel.y * 2); y < static_cast<int>(panel.maxY() * 2); ++y)
            for (int x = static_cast<int>(panel.x * 2); x < static_cast<int>(panel.maxX() * 2); ++x)
                pixels.push_back(frame->pixel(x, y));
        alert->dismiss(0, false);
        return pixels;
    };
    auto over = panelPixels(true);
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(over.empty());
    // Compared with == inside EXPECT_TRUE so that a failure does not print pixel values.
    EXPECT_TRUE(over == panelPixels(false));
}

TEST(Renderer, HiddenAndClippedViewsLeaveNoInkAndShrinkToFitStaysInside)
{
    Screen s;
    auto hidden = Label::create({ 10, 10, 300, 40 }, "看不见的文字");
    hidden->setHidden(true);
    s.controller->view()->addSubview(hidden);
    // The box is 50 points wide and its label 300. With clipping on, text may show from x 10 to 60
    // only, so the area from x 62 on must stay blank.
    auto box = View::create({ 10, 100, 50, 40 });
    box->setClipsToBounds(true);
    auto wide = Label::create({ 0, 0, 300, 40 }, "很长很长很长很长很长的文字");
    box->addSubview(wide);
    s.controller->view()->addSubview(box);
    auto title = Label::create({ 10, 300, 120, 44 }, "第一个月：受精卵着床与早期发育");
    title->setFont(Font::boldSystemFont(25));
    title->setAdjustsFontSizeToFitWidth(true);
    s.controller->view()->addSubview(title);
    Renderer renderer;
    auto frame = renderer.render(*s.window);
    EXPECT_EQ(inkIn(*frame, { 0, 25, 320, 50 }), 0);
    EXPECT_GT(inkIn(*frame, { 10, 120, 50, 40 }), 50);
    EXPECT_EQ(inkIn(*frame, { 62, 120, 258, 40 }), 0);
    // The title does not fit 120 points at size 25, so the fitted size has to be smaller while its
    // ink stays left of x 132.
    EXPECT_LT(title->fittedFont().size(), 25);
    EXPECT_GT(inkIn(*frame, { 10, 320, 120, 44 }), 50);
    EXPECT_EQ(inkIn(*frame, { 132, 320, 188, 44 }), 0);
}

TEST(Renderer, TheFocusedFieldGetsARingAndTheKeyboardCoversItsArea)
{
    Screen s;
    auto field = TextField::create({ 20, 40, 200, 30 });
    s.controller->view()->addSubview(field);
    Renderer renderer;
    std::uint32_t before = renderer.render(*s.window)->pixel(2 * 20, 2 * 300);
    auto blank = renderer.render(*s.window)->pixel(2 * 18, 2 * 75);
    ASSERT_TRUE(field->becomeFirstResponder());
    auto frame = renderer.render(*s.window);
    // The keyboard panel replaces the white screen at its area.
    EXPECT_NE(frame->pixel(2 * 20, 2 * 300), before);
    // The ring lies just outside the field (window y 60..90).
    EXPECT_NE(frame->pixel(2 * 18, 2 * 75), blank);
    // Layouts are reused between frames.
    std::uint64_t misses = renderer.textCache().misses();
    renderer.render(*s.window);
    EXPECT_EQ(renderer.textCache().misses(), misses);

    // A field reaching under the keyboard: its ring is drawn under the keyboard, not over it.
    auto tall = TextField::create({ 20, 150, 200, 300 });
    s.controller->view()->addSubview(tall);
    ASSERT_TRUE(tall->becomeFirstResponder());
    auto withRing = renderer.render(*s.window);
    field->becomeFirstResponder();
    auto withoutRing = renderer.render(*s.window);
    const Rect keyboard = s.window->keyboardRect();
    ASSERT_FALSE(keyboard.isEmpty());
    // The ring's left edge runs down at x 17..18; below the keyboard's top it must not show.
    const int y = static_cast<int>(2 * (keyboard.y + 40));
    for (int x = 2 * 15; x < 2 * 20; ++x)
        EXPECT_EQ(withRing->pixel(x, y), withoutRing->pixel(x, y)) << x;
}

// A clock that is not virtual (so the renderer plays animations) but moves only when told.
class SteppedClock : public platform::Clock {
public:
    double now() const override { return at; }
    bool isVirtual() const override { return false; }
    double at = 5000;
};

TEST(Renderer, AnAnimatedPushSlidesTheNewScreenOverTheOldOneOnTheRealClock)
{
    // Into images of its own, and into one target kept by the caller (a window's pixels),
    // where the old screen's picture must be taken before the frame is drawn over it.
    for (const bool intoKeptTarget : { false, true }) {
        auto clock = std::make_shared<SteppedClock>();
        platform::Clock::setShared(clock);
        auto window = Window::create();
        auto root = ViewController::create();
        root->view()->setBackgroundColor(Color::rgb(1, 0, 0));
        auto nav = NavigationController::create(root);
        window->setRootViewController(nav);
        Renderer renderer;
        auto kept = platform::Image::create(640, 960, 2);
        auto render = [&]() -> std::shared_ptr<platform::Image> {
            if (!intoKeptTarget)
                return renderer.render(*window);
            renderer.render(*window, *kept, true);
            return kept;
        };
        render();
        clock->at += 0.01;
        auto next = ViewController::create();
        next->view()->setBackgroundColor(Color::rgb(0, 0, 1));
        nav->pushViewController(next, true);
        auto red = [](std::uint32_t p) { return ((p >> 16) & 0xFF) > 200 && (p & 0xFF) < 50; };
        auto blue = [](std::uint32_t p) { return (p & 0xFF) > 200 && ((p >> 16) & 0xFF) < 50; };
        clock->at += 0.175; // half way
        auto mid = render();
        EXPECT_TRUE(red(mid->pixel(2 * 60, 2 * 300))) << intoKeptTarget;
        EXPECT_TRUE(blue(mid->pixel(2 * 260, 2 * 300))) << intoKeptTarget;
        // Later frames of the same push still show the old screen's picture, taken once.
        clock->at += 0.05;
        EXPECT_TRUE(red(render()->pixel(2 * 20, 2 * 300))) << intoKeptTarget;
        clock->at += 0.5;
        auto end = render();
        EXPECT_TRUE(blue(end->pixel(2 * 60, 2 * 300))) << intoKeptTarget;
        platform::Clock::setShared(std::make_shared<platform::RealClock>());
    }
}

TEST(Renderer, OnAVirtualClockAFrameAlwaysShowsTheEndState)
{
    Screen s;
    auto nav = NavigationController::create(ViewController::create());
    // Replaces the plain root controller that Screen installed; its virtual clock stays in force.
    s.window->setRootViewController(nav);
    Renderer renderer;
    renderer.render(*s.window);
    auto next = ViewController::create();
    next->view()->setBackgroundColor(Color::rgb(0, 0, 1));
    nav->pushViewController(next, true);
    auto frame = renderer.render(*s.window);
    EXPECT_EQ(frame->pixel(2 * 60, 2 * 300) & 0xFF, 0xFFu);
}

}

namespace {

// Light pixels in a rectangle given in points, on a 2x image (the status bar draws in white).
int lightIn(const platform::Image& img, const Rect& r)
{
    int light = 0;
    for (int y = static_cast<int>(r.y * 2); y < static_cast<int>(r.maxY() * 2); ++y)
        for (int x = static_cast<int>(r.x * 2); x < static_cast<int>(r.maxX() * 2); ++x) {
            std::uint32_t p = img.pixel(x, y);
            if ((((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3 > 128)
                ++light;
        }
    return light;
}

}

TEST(Renderer, TheStatusBarShowsNetworkActivityWhileAnyLoadHoldsIt)
{
    Screen s;
    Renderer renderer;
    // A part of the status bar that is empty without network activity, as the first count of zero
    // confirms. Light pixels found here later therefore belong to the indicator.
    const Rect indicator { 52, 2, 16, 16 };
    EXPECT_EQ(lightIn(*renderer.render(*s.window), indicator), 0);
    // Each object holds the indicator for as long as it lives. They are on the heap so that reset
    // can end either one at a chosen point.
    auto first = std::make_unique<NetworkActivity>();
    auto second = std::make_unique<NetworkActivity>();
    EXPECT_GT(lightIn(*renderer.render(*s.window), indicator), 20);
    // Loads overlap and end in any order: the indicator stays until the last one ends.
    first.reset();
    EXPECT_TRUE(NetworkActivity::isIndicatorVisible());
    EXPECT_GT(lightIn(*renderer.render(*s.window), indicator), 20);
    second.reset();
    EXPECT_FALSE(NetworkActivity::isIndicatorVisible());
    EXPECT_EQ(lightIn(*renderer.render(*s.window), indicator), 0);
}

namespace {

// A view that counts how often it is drawn.
class CountingView : public View {
public:
    explicit CountingView(Rect frame)
        : View(frame)
    {
    }
    void draw(platform::Canvas& canvas) const override
    {
        ++draws;
        View::draw(canvas);
    }
    mutable int draws = 0;
};

TEST(Renderer, AScreenPresentedOpaqueOverTheWholeWindowLeavesWhatIsUnderItUndrawn)
{
    struct Case {
        const char* what;
        std::function<void(View&)> change;
        bool belowDrawn;
    };
    // Only the first case lets the renderer skip the screen below. Each of the others changes one
    // property of the cover through which something underneath could show; the shorter frame, for
    // example, ends at y 420 and bares the last 60 points.
    const std::vector<Case> cases {
        { "opaque, still, over all but the status bar", [](View&) {}, false },
        { "translucent", [](View& v) { v.setAlpha(0.5); }, true },
        { "clear background", [](View& v) { v.setBackgroundColor(Color::clear()); }, true },
        { "half-transparent background", [](View& v) { v.setBackgroundColor(Color::rgb(0, 0, 1, 0.5)); }, true },
        { "rounded corners", [](View& v) { v.setCornerRadius(6); }, true },
        { "shorter than the window", [](View& v) { v.setFrame({ 0, 20, 320, 400 }); }, true },
        { "hidden", [](View& v) { v.setHidden(true); }, true },
    };
    for (const Case& c : cases) {
        Screen s;
        auto below = std::make_shared<CountingView>(Rect { 0, 0, 320, 460 });
        below->setBackgroundColor(Color::rgb(1, 0, 0));
        s.controller->view()->addSubview(below);
        auto cover = ViewController::create();
        // Presented without animation, so the cover is at rest when the only frame is drawn. The
        // change is applied afterwards, to the view as it was placed.
        s.controller->presentViewController(cover, false);
        cover->view()->setBackgroundColor(Color::rgb(0, 0, 1));
        c.change(*cover->view());
        Renderer renderer;
        auto frame = renderer.render(*s.window);
        EXPECT_EQ(below->draws > 0, c.belowDrawn) << c.what;
        if (!c.belowDrawn) {
            // Opaque blue, with alpha in the top byte: the cover itself was drawn, not merely the
            // view below left out.
            EXPECT_EQ(frame->pixel(2 * 160, 2 * 300), 0xFF0000FFu) << c.what;
            EXPECT_GT(lightIn(*frame, { 100, 0, 120, 20 }), 20) << "the status bar is still drawn";
        }
    }
}

TEST(Renderer, WhileAPresentationMovesInTheScreenUnderItIsDrawn)
{
    auto clock = std::make_shared<SteppedClock>();
    platform::Clock::setShared(clock);
    auto window = Window::create();
    auto root = ViewController::create();
    window->setRootViewController(root);
    auto below = std::make_shared<CountingView>(Rect { 0, 0, 320, 460 });
    root->view()->addSubview(below);
    Renderer renderer;
    renderer.render(*window);
    auto cover = ViewController::create();
    cover->view()->setBackgroundColor(Color::rgb(0, 0, 1));
    root->presentViewController(cover, true);
    // Part of the way into the presentation, when the cover does not yet fill the window.
    clock->at += 0.1;
    // Counts are compared from here because the frame before the presentation has already drawn
    // the view.
    const int before = below->draws;
    renderer.render(*window);
    EXPECT_GT(below->draws, before);
    // Long enough for the presentation to have ended; the cover is then still and opaque, and the
    // count must not grow.
    clock->at += 1;
    const int moved = below->draws;
    renderer.render(*window);
    EXPECT_EQ(below->draws, moved);
    platform::Clock::setShared(std::make_shared<platform::RealClock>());
}

}
