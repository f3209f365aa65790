/*
 * Checks navigation and modal presentation: which screen is on top, what the bar shows, and the
 * order in which screens hear that they appear or disappear. Screens and the navigation
 * controller's push hook append to one shared log, and the tests compare it whole after each step.
 * Since the log is global, it is cleared before each step whose events are compared.
 */
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ui;

std::vector<std::string> g_log;

// A view controller that logs its four appearance callbacks under its name. The name is also its
// title, so the push hook, which logs titles, and the bar show the same string.
class Screen : public ViewController {
public:
    static std::shared_ptr<Screen> create(std::string name)
    {
        auto s = std::shared_ptr<Screen>(new Screen());
        s->m_name = std::move(name);
        s->setTitle(s->m_name);
        return s;
    }
    void viewWillAppear(bool) override { g_log.push_back(m_name + ".willAppear"); }
    void viewDidAppear(bool) override { g_log.push_back(m_name + ".didAppear"); }
    void viewWillDisappear(bool) override { g_log.push_back(m_name + ".willDisappear"); }
    void viewDidDisappear(bool) override { g_log.push_back(m_name + ".didDisappear"); }

private:
    std::string m_name;
};

// A navigation controller whose push hook logs and, like the app's, sees the new depth.
class Shell : public NavigationController {
public:
    static std::shared_ptr<Shell> create(const std::shared_ptr<ViewController>& root)
    {
        auto s = std::shared_ptr<Shell>(new Shell());
        // The root is placed with setViewControllers rather than pushed, so the hook is not asked
        // about it and logs nothing.
        s->setViewControllers({ root }, false);
        return s;
    }
    bool refuse = false;

protected:
    bool shouldPushItem(ViewController& c) override
    {
        // The depth already counts the screen being pushed: pushing onto a lone root logs 2. When
        // the hook refuses, the stack is back to one controller after the call.
        g_log.push_back("hook " + c.title() + " depth " + std::to_string(viewControllers().size()));
        return !refuse;
    }
};

TEST(Navigation, PushPopAndPopToRootCallTheHookAndAppearanceInOrder)
{
    g_log.clear();
    auto window = Window::create();
    auto root = Screen::create("root");
    auto shell = Shell::create(root);
    window->setRootViewController(shell);
    EXPECT_EQ(g_log, (std::vector<std::string> { "root.willAppear", "root.didAppear" }));

    g_log.clear();
    auto a = Screen::create("a");
    shell->pushViewController(a, false);
    // The outgoing screen's "will" comes first, then the incoming one's, and the "did" calls
    // follow in the same order. The hook runs before all of them.
    EXPECT_EQ(g_log, (std::vector<std::string> { "hook a depth 2", "root.willDisappear", "a.willAppear", "root.didDisappear", "a.didAppear" }));

    auto b = Screen::create("b");
    shell->pushViewController(b, true);
    g_log.clear();
    EXPECT_EQ(shell->popViewController(false), b);
    EXPECT_EQ(g_log, (std::vector<std::string> { "b.willDisappear", "a.willAppear", "b.didDisappear", "a.didAppear" }));

    shell->pushViewController(b, false);
    g_log.clear();
    auto popped = shell->popToRootViewController(false);
    // Only the screen on top is seen to leave; the one in between never reappears.
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>> { a, b }));
    EXPECT_EQ(g_log, (std::vector<std::string> { "b.willDisappear", "root.willAppear", "b.didDisappear", "root.didAppear" }));
    // The root cannot be popped: with only the root left, the call returns null.
    EXPECT_EQ(shell->popViewController(false), nullptr);
    EXPECT_EQ(a->navigationController(), nullptr);

    g_log.clear();
    shell->refuse = true;
    shell->pushViewController(a, false);
    // A refused push ends at the hook, so no screen gets an appearance callback.
    EXPECT_EQ(g_log, (std::vector<std::string> { "hook a depth 2" }));
    EXPECT_EQ(shell->viewControllers().size(), 1u);
}

TEST(Navigation, TheBarShowsTheTopItemAndItsBackButtonPops)
{
    auto window = Window::create();
    auto root = Screen::create("首页");
    auto shell = Shell::create(root);
    window->setRootViewController(shell);
    auto tips = Screen::create("个人提示");
    shell->pushViewController(tips, false);
    ASSERT_NE(window->findViewWithText("个人提示"), nullptr);
    auto back = shell->navigationBar()->backButton();
    ASSERT_NE(back, nullptr);
    // The back button carries the title of the screen it leads to, not of the one on show.
    EXPECT_EQ(back->displayedText(), "首页");
    // A title changed after the push reaches the bar.
    tips->setTitle("提示");
    EXPECT_NE(window->findViewWithText("提示"), nullptr);
    EXPECT_TRUE(window->tapView(shell->navigationBar()->backButton()));
    EXPECT_EQ(shell->topViewController(), root);
    // A hidden bar gives the screen the whole height.
    shell->setNavigationBarHidden(true);
    // The window is 480 points high. Without the bar the screen starts below the 20-point status
    // bar and keeps 460; with the 44-point bar it starts at 64 and keeps 416.
    EXPECT_EQ(root->view()->frameInWindow(), (Rect { 0, 20, 320, 460 }));
    shell->setNavigationBarHidden(false);
    EXPECT_EQ(root->view()->frameInWindow(), (Rect { 0, 64, 320, 416 }));
}

TEST(Navigation, PresentingAndDismissingAModalScreen)
{
    g_log.clear();
    auto window = Window::create();
    auto root = Screen::create("root");
    window->setRootViewController(root);
    auto modal = Screen::create("modal");
    // Drops the root's own appearance events, so only the presentation is compared.
    g_log.clear();
    root->presentViewController(modal, true, ModalTransition::CrossDissolve);
    EXPECT_EQ(window->topViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root);
    EXPECT_EQ(modal->modalTransition(), ModalTransition::CrossDissolve);
    // The presentation is animated, yet all four callbacks have run by the time the call returns.
    EXPECT_EQ(g_log, (std::vector<std::string> { "root.willDisappear", "modal.willAppear", "root.didDisappear", "modal.didAppear" }));
    g_log.clear();
    modal->dismissViewController(true);
    EXPECT_EQ(window->topViewController(), root);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string> { "modal.willDisappear", "root.willAppear", "modal.didDisappear", "root.didAppear" }));

    // A screen inside a presented navigation controller dismisses the whole wrapper.
    auto editor = Screen::create("editor");
    auto wrapper = NavigationController::create(editor);
    root->presentViewController(wrapper, true);
    EXPECT_EQ(window->topViewController(), wrapper);
    EXPECT_TRUE(editor->isOnScreen());
    // The editor was not presented itself; its navigation controller was. The call therefore has
    // to act on the wrapper, which takes the editor off screen with it.
    editor->dismissViewController(true);
    EXPECT_EQ(window->topViewController(), root);
    EXPECT_FALSE(editor->isOnScreen());
}

}
