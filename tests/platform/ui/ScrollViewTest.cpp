#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using namespace ui;

struct Fixture {
    std::shared_ptr<Window> window = Window::create();
    std::shared_ptr<ScrollView> scroll = ScrollView::create({ 0, 20, 320, 300 });
    std::shared_ptr<Button> button = Button::create({ 10, 10, 100, 40 });
    int taps = 0;

    Fixture()
    {
        window->view()->insertSubview(scroll, 0);
        scroll->setContentSize({ 320, 900 });
        scroll->addSubview(button);
        button->onTap = [this] { ++taps; };
    }
};

TEST(ScrollView, ADragThatStartsOnAButtonScrollsAndDoesNotTapIt)
{
    Fixture f;
    f.window->tap({ 50, 50 });
    EXPECT_EQ(f.taps, 1);
    f.window->swipe({ 50, 50 }, { 50, 10 });
    EXPECT_EQ(f.taps, 1);
    EXPECT_EQ(f.scroll->contentOffset().y, 40);
    // Touches now land on the content where it has moved: the button is 40 points higher,
    // only its bottom 10 points still on screen (window y 20 to 30).
    f.window->tap({ 50, 45 });
    EXPECT_EQ(f.taps, 1);
    f.window->tap({ 50, 25 });
    EXPECT_EQ(f.taps, 2);
    // A drag stops at the content's ends; the program may place the offset further.
    f.window->swipe({ 200, 300 }, { 200, -900 }, 20);
    EXPECT_EQ(f.scroll->contentOffset().y, 600);
    f.scroll->setContentOffset({ 0, 650 });
    EXPECT_EQ(f.scroll->contentOffset().y, 650);
    f.window->wheel({ 200, 200 }, 0, -100);
    EXPECT_EQ(f.scroll->contentOffset().y, 550);
}

TEST(ScrollView, WithScrollingOffTheButtonKeepsTheDrag)
{
    Fixture f;
    f.scroll->setScrollEnabled(false);
    f.window->swipe({ 50, 50 }, { 55, 45 });
    EXPECT_EQ(f.taps, 1);
    EXPECT_EQ(f.scroll->contentOffset().y, 0);
    f.window->wheel({ 50, 50 }, 0, 100);
    EXPECT_EQ(f.scroll->contentOffset().y, 0);
}

TEST(ScrollView, TheInnerScrollViewKeepsADragItTookFromAnOuterOne)
{
    Fixture f;
    // A horizontally paging area holding the vertical list.
    auto pages = ScrollView::create({ 0, 0, 320, 460 });
    pages->setContentSize({ 960, 460 });
    f.scroll->removeFromSuperview();
    f.window->view()->insertSubview(pages, 0);
    pages->addSubview(f.scroll);
    f.scroll->setFrame({ 0, 20, 320, 300 });
    // Down first (the list takes it), then sideways: the list keeps scrolling, the pages stay.
    f.window->touchDown({ 50, 150 });
    f.window->touchMove({ 50, 120 });
    f.window->touchMove({ 200, 100 });
    f.window->touchUp({ 200, 100 });
    EXPECT_EQ(f.scroll->contentOffset().y, 50);
    EXPECT_EQ(pages->contentOffset().x, 0);
}

}
