/*
 * Runs a stack of screens beneath a shared navigation bar. Push, pop and replace change m_stack
 * first and then go through transition, which swaps the top screen's view, sends the appearance
 * calls, tells the delegate and refills the bar. The container view, content area and bar are
 * built on demand, so the stack can be filled before anything is loaded. Each screen on the stack
 * is tied to the controller by install, and the ties are cut when it leaves.
 */
#include "platform/ui/NavigationController.h"

#include "platform/base/MainThread.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

// Serves as both the bar's height and the content's inset, which keeps the two in step.
constexpr double barHeight = 44;

}

std::shared_ptr<NavigationController> NavigationController::create(const std::shared_ptr<ViewController>& root)
{
    // The root is installed here and not in the constructor, because shared_from_this needs an
    // owning shared_ptr to exist. Its view waits for loadView.
    auto nav = std::shared_ptr<NavigationController>(new NavigationController());
    if (root) {
        nav->m_stack.push_back(root);
        nav->install(root);
    }
    return nav;
}

void NavigationController::install(const std::shared_ptr<ViewController>& controller)
{
    controller->m_navigation = std::static_pointer_cast<NavigationController>(shared_from_this());
    controller->m_parent = shared_from_this();
    std::weak_ptr<NavigationController> weakSelf = std::static_pointer_cast<NavigationController>(shared_from_this());
    std::weak_ptr<ViewController> weakChild = controller;
    // The handler is stored in the child's own item, so it holds the child weakly to avoid a
    // cycle. Changes from a screen that is not on top are ignored; its item is read again when it
    // comes to the top.
    controller->navigationItem().setChangeHandler([weakSelf, weakChild]() {
        auto self = weakSelf.lock();
        auto child = weakChild.lock();
        if (self && child && self->topViewController() == child)
            self->refreshNavigationBar();
    });
}

void NavigationController::loadView()
{
    setView(View::create({ 0, 0, Window::width, Window::height - Window::statusBarHeight }));
    m_content = View::create({});
    m_content->setClipsToBounds(true);
    view()->addSubview(m_content);
    // Called only to make sure m_bar exists. The bar is added after the content, so it lies above
    // it.
    navigationBar();
    view()->addSubview(m_bar);
    if (auto top = topViewController())
        m_content->addSubview(top->view());
    layoutContent();
    refreshNavigationBar();
}

const std::shared_ptr<NavigationBar>& NavigationController::navigationBar()
{
    if (!m_bar) {
        m_bar = NavigationBar::create({ 0, 0, Window::width, barHeight });
        // The controller owns the bar, which owns this handler; a strong pointer would close the
        // circle and neither would be freed.
        std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
        m_bar->onBack = [weak]() {
            if (auto self = weak.lock())
                self->popViewController(true);
        };
    }
    return m_bar;
}

void NavigationController::layoutContent()
{
    if (!m_content)
        return;
    Rect f = view()->frame();
    double top = m_barHidden ? 0 : barHeight;
    // In a view 460 high the content starts at 44 and is 416 high, or fills all 460 when the bar
    // is hidden. The screen's own frame starts at 0 because it is relative to m_content.
    m_content->setFrame({ 0, top, f.width, f.height - top });
    m_bar->setHidden(m_barHidden);
    if (auto t = topViewController()) {
        auto v = t->view();
        v->setFrame({ 0, 0, f.width, f.height - top });
    }
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_barHidden = hidden;
    // Loads the view if need be, since layoutContent does nothing until m_content exists.
    view();
    layoutContent();
}

void NavigationController::refreshNavigationBar()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    auto top = topViewController();
    if (!top || !m_bar)
        return;
    // Stays empty for the root, which showItem takes as no back button. Otherwise the screen below
    // supplies the caption: its back title, else its title, else the fixed text.
    std::string back;
    if (m_stack.size() > 1) {
        const auto& below = m_stack[m_stack.size() - 2];
        back = !below->navigationItem().backTitle().empty() ? below->navigationItem().backTitle()
            : !below->title().empty()                        ? below->title()
                                                             : std::string("返回");
    }
    m_bar->showItem(top->navigationItem(), back);
}

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    return m_stack.empty() ? nullptr : m_stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const
{
    // Follows the whole chain of presented screens, so one presented by another presented screen
    // is found too. An empty stack gives nullptr.
    auto top = topViewController();
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

bool NavigationController::shouldPushItem(ViewController&)
{
    return true;
}

// Expects m_stack to be in its final state already, since layout and bar both read the top from
// it. `from` may be null when the stack was empty, and may equal `to` when a replaced stack keeps
// its top; then the appearance calls are skipped but the delegate is still told.
void NavigationController::transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to, bool animated, Direction direction)
{
    // Makes sure m_content and m_bar exist before they are used below.
    view();
    // An animated change slides the screens sideways (the renderer plays it on the real clock).
    if (animated && from && to && from != to && direction != Direction::None) {
        Transition slide;
        slide.type = TransitionType::Push;
        slide.subtype = direction == Direction::Forward ? TransitionSubtype::FromRight : TransitionSubtype::FromLeft;
        slide.duration = 0.35;
        m_content->addTransition(slide, "navigation");
    }
    // Read once, so that each begin call gets its matching end call even if a callback changes
    // what is on screen. Off screen no appearance calls are sent; the viewWillAppear and
    // viewDidAppear overrides pass them to the top screen later.
    bool onScreen = isOnScreen();
    // Keeps the controller alive if a callback drops the last outside reference to it.
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    if (to)
        if (auto d = delegate())
            d->willShowViewController(*this, *to, animated);
    if (onScreen && from && from != to)
        from->beginAppearance(false, animated);
    // The coming screen is in the window before it is told it will appear (it may take the
    // keyboard there); the leaving one goes after.
    if (to) {
        m_content->addSubview(to->view());
        layoutContent();
    }
    refreshNavigationBar();
    if (onScreen && to && from != to)
        to->beginAppearance(true, animated);
    if (from && from != to)
        from->view()->removeFromSuperview();
    if (onScreen && from && from != to)
        from->endAppearance(false, animated);
    if (onScreen && to && from != to)
        to->endAppearance(true, animated);
    if (to)
        if (auto d = delegate())
            d->didShowViewController(*this, *to, animated);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // A screen may be on the stack only once, so pushing it again does nothing.
    if (!controller || std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end())
        return;
    auto self = shared_from_this();
    auto from = topViewController();
    // The item's hook runs with the new screen already on the stack (it may look at the depth).
    m_stack.push_back(controller);
    install(controller);
    bool accepted = true;
    if (auto d = delegate())
        accepted = d->shouldPushItem(*this, *controller);
    // The controller's own hook is asked only if the delegate agreed. Neither hook should change
    // the stack, because a refusal takes off whatever entry is last.
    if (accepted)
        accepted = shouldPushItem(*controller);
    if (!accepted) {
        m_stack.pop_back();
        controller->m_navigation.reset();
        controller->m_parent.reset();
        return;
    }
    transition(from, controller, animated, Direction::Forward);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (m_stack.size() <= 1)
        return nullptr;
    auto self = shared_from_this();
    auto popped = m_stack.back();
    m_stack.pop_back();
    transition(popped, topViewController(), animated, Direction::Back);
    // The ties are cut after the transition, so the leaving screen can still reach its navigation
    // controller during its disappearance calls.
    popped->m_navigation.reset();
    popped->m_parent.reset();
    popped->navigationItem().setChangeHandler({});
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(const std::shared_ptr<ViewController>& controller, bool animated)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    auto it = std::find(m_stack.begin(), m_stack.end(), controller);
    // Nothing is popped when the target is not on the stack or is already on top.
    if (it == m_stack.end() || it + 1 == m_stack.end())
        return {};
    auto self = shared_from_this();
    // Copied before the erase so the screens outlive their place on the stack. With A, B, C, D and
    // target B this holds C and D, and the transition runs from D to B.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, m_stack.end());
    m_stack.erase(it + 1, m_stack.end());
    // Only the screen on top is seen leaving.
    transition(popped.back(), controller, animated, Direction::Back);
    for (auto& p : popped) {
        p->m_navigation.reset();
        p->m_parent.reset();
        p->navigationItem().setChangeHandler({});
    }
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (m_stack.empty())
        return {};
    // The argument refers to an element of m_stack itself; it stays in place because only the
    // entries above it are erased.
    return popToViewController(m_stack.front(), animated);
}

void NavigationController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool animated)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (controllers.empty())
        return;
    auto self = shared_from_this();
    auto from = topViewController();
    // Only dropped screens lose their ties. Going from A, B, C to A, D releases B and C, keeps A,
    // and the transition runs from C to D. The push hooks are not asked.
    for (auto& old : m_stack)
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) {
            old->m_navigation.reset();
            old->m_parent.reset();
            old->navigationItem().setChangeHandler({});
        }
    m_stack = controllers;
    for (auto& c : m_stack)
        install(c);
    // Direction::None means no slide, though the animated flag still reaches the callbacks.
    transition(from, topViewController(), animated, Direction::None);
}

// This and the three overrides below hand the container's own appearance calls to the top screen
// alone; covered screens hear nothing.
void NavigationController::viewWillAppear(bool animated)
{
    if (auto top = topViewController())
        top->beginAppearance(true, animated);
}

void NavigationController::viewDidAppear(bool animated)
{
    if (auto top = topViewController())
        top->endAppearance(true, animated);
}

void NavigationController::viewWillDisappear(bool animated)
{
    if (auto top = topViewController())
        top->beginAppearance(false, animated);
}

void NavigationController::viewDidDisappear(bool animated)
{
    if (auto top = topViewController())
        top->endAppearance(false, animated);
}

}
