/*
 * Joins a view tree to its input: fingers, wheel, keys and automation arrive as window points or
 * text and end at a view, the focused input or the on-screen keyboard. The top view holds the root
 * screen at the back, the modal layer above it and the alert layer in front, and hit testing and
 * the finders rely on that order. A touch runs from touchDown to touchUp or touchCancel, with its
 * target fixed at the start unless an ancestor claims the drag. A visible alert blocks the keys,
 * and the keyboard exists only while an input has the focus. The finders come in two kinds, one
 * taking the front-most match and one counting reachable matches in reading order.
 */
#include "platform/ui/Window.h"

#include "platform/base/MainThread.h"
#include "platform/base/Text.h"
#include "platform/ui/AlertPanel.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

namespace ui {

namespace {

// Weak, so being key does not keep a window alive; once it is gone, keyWindow gives null.
std::weak_ptr<Window>& keyWindowSlot()
{
    static std::weak_ptr<Window> w;
    return w;
}

// A view that fills the window behind a modal panel and swallows touches meant for below.
class Backdrop : public View {
public:
    static std::shared_ptr<Backdrop> create(Rect frame) { return std::shared_ptr<Backdrop>(new Backdrop(frame)); }

protected:
    explicit Backdrop(Rect frame) : View(frame) {}
};

// The modal and alert layers: touches that hit none of their children go to what is below.
class Layer : public View {
public:
    static std::shared_ptr<Layer> create(Rect frame) { return std::shared_ptr<Layer>(new Layer(frame)); }

protected:
    explicit Layer(Rect frame) : View(frame) {}
    bool isTouchTransparent() const override { return true; }
};

}

std::shared_ptr<Window> Window::create()
{
    VELNOR_ASSERT_MAIN_THREAD(nullptr);
    auto w = std::shared_ptr<Window>(new Window());
    // Done here and not in the constructor, because weak_from_this is empty until a shared_ptr
    // owns the window. The newest window also becomes the key one.
    w->m_view->m_window = w;
    w->makeKey();
    return w;
}

Window::Window()
{
    m_view = View::create({ 0, 0, width, height });
    m_view->setBackgroundColor(Color::black());
    m_modalLayer = Layer::create({ 0, 0, width, height });
    m_alertLayer = Layer::create({ 0, 0, width, height });
    m_alertLayer->setHidden(true);
    // The order of adding is the order of drawing: alerts lie over modal screens, and the root's
    // view later goes in at 0, beneath both.
    m_view->addSubview(m_modalLayer);
    m_view->addSubview(m_alertLayer);
}

Window::~Window()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
}

std::shared_ptr<Window> Window::keyWindow()
{
    VELNOR_ASSERT_MAIN_THREAD(nullptr);
    return keyWindowSlot().lock();
}

void Window::makeKey()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    keyWindowSlot() = weak_from_this();
}

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (controller == m_root)
        return;
    // Keeps the leaving controller alive until its last call. The order is: old will disappear,
    // new will appear, old did disappear, new did appear.
    auto old = m_root;
    if (old) {
        old->beginAppearance(false, false);
        old->view()->removeFromSuperview();
    }
    m_root = controller;
    if (controller) {
        // May load the view, which runs viewDidLoad with m_root already pointing to the new
        // controller.
        auto v = controller->view();
        v->setFrame({ 0, statusBarHeight, width, height - statusBarHeight });
        m_view->insertSubview(v, 0);
        controller->beginAppearance(true, false);
    }
    if (old)
        old->endAppearance(false, false);
    if (controller)
        controller->endAppearance(true, false);
}

std::shared_ptr<ViewController> Window::topViewController() const
{
    // The latest presented screen wins; alerts are not counted. Null when there is no root either.
    if (!m_presented.empty())
        return m_presented.back();
    return m_root;
}

void Window::presentController(const std::shared_ptr<ViewController>& controller)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // The screen underneath leaves the user's sight, and its field the keyboard.
    endEditing();
    // This list and the modal layer's children grow in the same order, so the last entry is the
    // front-most screen.
    m_presented.push_back(controller);
    m_modalLayer->addSubview(controller->view());
}

void Window::removePresentedController(const std::shared_ptr<ViewController>& controller)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // The controller may sit anywhere in the list, not just at its end; an unknown one is ignored.
    auto it = std::find(m_presented.begin(), m_presented.end(), controller);
    if (it == m_presented.end())
        return;
    m_presented.erase(it);
    // Asking view() without this test would load a view only to remove it.
    if (controller->isViewLoaded())
        controller->view()->removeFromSuperview();
}

// Alerts.

void Window::showAlert(const std::shared_ptr<AlertPanel>& panel)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // A panel is either waiting or visible, so showing it again in either state does nothing.
    if (!panel || panel->m_visible || panel->m_queued)
        return;
    panel->m_queued = true;
    m_alertQueue.push_back(panel);
    if (!m_visibleAlert)
        showNextAlert();
}

void Window::showNextAlert()
{
    // Ends once a panel is up. Entries whose m_queued was cleared while they waited are dropped on
    // the way.
    while (!m_visibleAlert && !m_alertQueue.empty()) {
        auto next = m_alertQueue.front();
        m_alertQueue.pop_front();
        if (!next->m_queued)
            continue;
        next->m_queued = false;
        next->m_visible = true;
        // Set before the panel is told it will present, so alertDismissed recognises the panel
        // even when called from there.
        m_visibleAlert = next;
        m_alertLayer->removeAllSubviews();
        auto backdrop = Backdrop::create({ 0, 0, width, height });
        backdrop->setBackgroundColor(Color::rgb(0, 0, 0, 0.4));
        // Added before the panel and filling the window, it lies behind the panel and in front of
        // everything else.
        m_alertLayer->addSubview(backdrop);
        next->layoutPanel(size());
        m_alertLayer->addSubview(next);
        m_alertLayer->setHidden(false);
        // A modal panel takes the keyboard away, as on the phone.
        next->notifyWillPresent();
    }
}

void Window::alertDismissed(AlertPanel& panel)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (m_visibleAlert.get() == &panel) {
        // `panel` is only a reference; without this pointer the two steps below could destroy it
        // while it is in use.
        auto keep = m_visibleAlert;
        // Has to be empty before showNextAlert, whose loop does not run while an alert is visible.
        m_visibleAlert.reset();
        m_alertLayer->removeAllSubviews();
        m_alertLayer->setHidden(true);
        // The next panel comes up after the current callbacks have run.
        showNextAlert();
        return;
    }
    // A panel that never came up just leaves the queue, and the visible one is untouched.
    auto it = std::find_if(m_alertQueue.begin(), m_alertQueue.end(), [&](const auto& p) { return p.get() == &panel; });
    if (it != m_alertQueue.end())
        m_alertQueue.erase(it);
}

// Focus.

std::shared_ptr<TextInput> Window::focusedInput() const
{
    // m_focus itself is kept, so an input that is shown again, or put back into the window, has
    // its focus again.
    auto f = m_focus.lock();
    // An input taken out of the window or hidden has lost its focus.
    if (f && (f->window().get() != this || !f->isVisibleInTree()))
        return nullptr;
    return f;
}

void Window::setFocus(const std::shared_ptr<TextInput>& input)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // Giving the focus again to the input that has it does not restart the keyboard. A null input
    // just clears the focus.
    if (input && input != m_focus.lock())
        m_keyboard.startEditing(input->keyboardType());
    m_focus = input;
}

void Window::clearFocus(const TextInput& input)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // Clears only the caller's own focus, so an input that resigns late does not take it from its
    // successor.
    if (m_focus.lock().get() == &input)
        m_focus.reset();
}

Rect Window::keyboardRect() const
{
    // Follows focusedInput, so hiding the edited field, or an ancestor of it, takes the keyboard's
    // area away too.
    if (!focusedInput())
        return {};
    return { 0, height - keyboardHeight, width, keyboardHeight };
}

void Window::endEditing()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // Asks m_focus and not focusedInput, so that an input already hidden is told as well.
    if (auto f = m_focus.lock())
        f->resignFirstResponder();
    m_focus.reset();
}

// Touches.

std::shared_ptr<View> Window::hitTest(Point p) const
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // Lays the panel out first, so the point is tested against its current frame.
    if (m_visibleAlert)
        m_visibleAlert->layoutPanel(size());
    return m_view->hitTest(p);
}

void Window::touchDown(Point p)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // A second touch without a touchUp cancels the first, so its target still gets an end. This
    // happens even when interaction is turned off.
    if (m_touching)
        touchCancel();
    if (!m_interaction)
        return;
    // The keyboard takes the touches on its area, unless a modal panel lies over it.
    if (!m_visibleAlert && keyboardRect().contains(p)) {
        m_keyboard.touchDown(*focusedInput(), keyboardRect(), p);
        // m_touchTarget stays empty for a keyboard touch, so touchMove ignores it and touchUp
        // takes the keyboard's path.
        m_keyboardTouch = true;
        m_touching = true;
        return;
    }
    m_touchTarget = hitTest(p);
    m_touchStart = p;
    // True even if nothing was hit, so that touchUp can still treat it as a tap beside the edited
    // field.
    m_touching = true;
    m_dragClaimed = false;
    if (m_touchTarget)
        m_touchTarget->touchBegan({ m_touchTarget->convertFromWindow(p), p });
}

void Window::touchMove(Point p)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (!m_touching || !m_touchTarget)
        return;
    // A scroll view or table above the touched view may take the drag over, once: the view
    // that has the drag (also one touched directly) keeps it to the end.
    if (!m_dragClaimed && m_touchTarget->claimsDrag(m_touchStart, p))
        m_dragClaimed = true;
    for (auto v = m_touchTarget->superview(); v && !m_dragClaimed; v = v->superview()) {
        // Ancestors are asked from the nearest outwards, so an inner scroll view goes before an
        // outer one.
        if (v->takesTouches() && v->claimsDrag(m_touchStart, p)) {
            auto previous = m_touchTarget;
            m_touchTarget = v;
            m_dragClaimed = true;
            // The first view sees a cancel and no end, so the press does not count as completed
            // there.
            previous->touchCancelled();
            // The new target begins at the original start and not at the present point. A drag
            // from y 300, claimed at 280, reaches it as a touch at 300 and then a move to 280.
            v->touchBegan({ v->convertFromWindow(m_touchStart), m_touchStart });
            break;
        }
    }
    // Holds the view during the call, as a handler may cancel the touch and so empty
    // m_touchTarget.
    auto target = m_touchTarget;
    target->touchMoved({ target->convertFromWindow(p), p });
}

void Window::touchUp(Point p)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (!m_touching)
        return;
    m_touching = false;
    if (m_keyboardTouch) {
        m_keyboardTouch = false;
        auto input = focusedInput();
        // The field may have lost its focus, or an alert may have come up, since the key went
        // down; the press is then dropped.
        if (!input || m_visibleAlert) {
            m_keyboard.touchCancel();
            return;
        }
        // A key acts on release, and a release that yields no key does nothing.
        if (auto key = m_keyboard.touchUp(*input, keyboardRect(), p))
            pressKey(*key);
        return;
    }
    // Emptied before the handler runs, so a touchCancel from inside it does not reach the same
    // view again.
    auto target = std::move(m_touchTarget);
    m_touchTarget.reset();
    // A finger that travelled is a drag, not a tap, even where nothing took the drag.
    const double travelled = std::hypot(p.x - m_touchStart.x, p.y - m_touchStart.y);
    // From (10, 10) to (13, 14) is a distance of 5, a tap only if tapSlop is larger. A claimed
    // drag is no tap, even if it ends where it began.
    const bool tapped = !m_dragClaimed && travelled < tapSlop;
    // Runs before the focus is looked at below, so a field that gains or drops the focus in this
    // handler is judged by its new state.
    if (target)
        target->touchEnded({ target->convertFromWindow(p), p });
    // A tap on what is no control, away from the edited field, puts the keyboard away, as a
    // phone does; a control keeps the keyboard for its own action to decide.
    if (tapped && !m_visibleAlert && !isInsideControl(target.get()))
        if (auto input = focusedInput(); input && !input->frameInWindow().contains(p))
            endEditing();
}

bool Window::isInsideControl(const View* view)
{
    // Starts with the view itself, so a label inside a button counts as control. With no view the
    // answer is false.
    for (; view; view = view->superview().get())
        if (dynamic_cast<const Control*>(view))
            return true;
    return false;
}

void Window::touchCancel()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_touching = false;
    m_keyboardTouch = false;
    m_keyboard.touchCancel();
    // The state is cleared before the call, so the target gets one cancel and the window is ready
    // for a new touch.
    auto target = std::move(m_touchTarget);
    m_touchTarget.reset();
    if (target)
        target->touchCancelled();
}

void Window::tap(Point p)
{
    touchDown(p);
    touchUp(p);
}

void Window::swipe(Point from, Point to, int steps)
{
    steps = std::max(1, steps);
    touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        // From 0 to 100 in 4 steps the moves are at 25, 50, 75 and 100: the start is not repeated
        // and the last move is at the end point.
        double t = static_cast<double>(i) / steps;
        touchMove({ from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t });
    }
    touchUp(to);
}

void Window::wheel(Point p, double dx, double dy)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (!m_interaction)
        return;
    // Offered from the deepest view outwards until one uses it.
    for (auto v = hitTest(p); v; v = v->superview())
        if (v->wheel(dx, dy))
            return;
}

// Keys.

bool Window::textInput(const std::string& utf8)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    auto f = focusedInput();
    // Keys do not reach a field behind a modal panel.
    if (!f || utf8.empty() || m_visibleAlert)
        return false;
    // A lone line break is the Return key, not text, so the field decides what it does.
    if (utf8 == "\n" || utf8 == "\r")
        return keyReturn();
    return f->insertText(utf8);
}

std::size_t Window::typeText(const std::string& utf8)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    std::size_t typed = 0;
    // A key gives a whole character, an emoji of several code points included: a limit that
    // stops the typing never keeps half of one.
    for (std::size_t at = 0, n = 0; at < utf8.size(); at += n) {
        n = platform::text::characterLength(utf8, at);
        const std::string ch = utf8.substr(at, n);
        // The focus is looked up again for each character, since a Return may have moved it. A
        // refused character is not counted, but the following ones are still tried.
        bool ok = (ch == "\n") ? keyReturn() : (focusedInput() && !m_visibleAlert && focusedInput()->insertText(ch));
        if (ok)
            ++typed;
    }
    return typed;
}

void Window::setMarkedText(const std::string& utf8)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (auto f = focusedInput(); f && !m_visibleAlert)
        f->setMarkedText(utf8);
}

void Window::pressKey(const Keyboard::Key& key)
{
    // The same paths as the physical keyboard's keys, change rule and all.
    switch (key.action) {
    case Keyboard::Action::Insert:
        // The keyboard hears of the insertion only if the field took the text.
        if (textInput(key.text))
            m_keyboard.didInsert();
        break;
    case Keyboard::Action::Backspace:
        keyBackspace();
        break;
    case Keyboard::Action::Return:
        keyReturn();
        break;
    case Keyboard::Action::Dismiss:
        endEditing();
        break;
    default:
        break;
    }
}

bool Window::keyBackspace()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    auto f = focusedInput();
    // False when there is no focused input, when an alert is up or when the input itself refuses.
    return f && !m_visibleAlert && f->deleteBackward();
}

bool Window::keyReturn()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    auto f = focusedInput();
    return f && !m_visibleAlert && f->pressReturn();
}

// Automation.

namespace {

std::function<bool(const View&)> hasTag(int tag)
{
    return [tag](const View& v) { return v.tag() == tag; };
}

std::function<bool(const View&)> showsText(std::string text)
{
    // Views show an empty text by default, so an empty search would match nearly anything; it
    // matches nothing instead.
    return [text = std::move(text)](const View& v) { return !text.empty() && v.displayedText() == text; };
}

std::function<bool(const View&)> showsPicture(std::string name)
{
    return [name = std::move(name)](const View& v) { return !name.empty() && v.displayedPicture() == name; };
}

std::shared_ptr<View> nth(const std::vector<std::shared_ptr<View>>& views, int ordinal)
{
    // Ordinals start at 1. Zero and negative values are turned away before the cast, which would
    // make a negative one huge.
    if (ordinal < 1 || static_cast<std::size_t>(ordinal) > views.size())
        return nullptr;
    return views[static_cast<std::size_t>(ordinal) - 1];
}

}

const std::shared_ptr<View>& Window::shownLayer() const
{
    if (m_visibleAlert)
        return m_alertLayer;
    // Without presented screens the whole tree is searched, otherwise only the modal layer with
    // all the presented screens in it.
    return m_presented.empty() ? m_view : m_modalLayer;
}

std::shared_ptr<View> Window::findTopmost(const std::function<bool(const View&)>& match) const
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (m_visibleAlert)
        m_visibleAlert->layoutPanel(size());
    // Front-most first: the reverse of drawing order, and a modal panel hides what is below it.
    std::function<std::shared_ptr<View>(const std::shared_ptr<View>&)> search = [&](const std::shared_ptr<View>& v) -> std::shared_ptr<View> {
        // Drops the whole branch, since children of an unseen view are unseen too.
        if (v->isHidden() || v->alpha() < 0.01)
            return nullptr;
        const auto& children = v->subviews();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (auto found = search(*it))
                return found;
        // Tested after the children, so a label wins over its container when both match. A
        // disabled view is passed over, but not its children. The position is not checked: a match
        // scrolled out of sight is still found.
        if (v->isEnabled() && match(*v))
            return v;
        return nullptr;
    };
    // A presented screen covers everything under it.
    return search(shownLayer());
}

std::vector<std::shared_ptr<View>> Window::inReadingOrder(const std::function<bool(const View&)>& match) const
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (m_visibleAlert)
        m_visibleAlert->layoutPanel(size());
    struct Seen {
        std::shared_ptr<View> view;
        // The part left after clipping. The sorting uses it, so a half scrolled-out view is placed
        // by what can be seen of it.
        Rect visible;
    };
    std::vector<Seen> seen;
    std::function<void(const std::shared_ptr<View>&)> walk = [&](const std::shared_ptr<View>& v) {
        if (v->isHidden() || v->alpha() < 0.01)
            return;
        // Beyond matching, a view must have a visible part whose centre a tap would reach, so
        // covered views get no ordinal.
        if (v->isEnabled() && match(*v))
            if (Rect visible = visiblePart(*v); !visible.isEmpty() && reachedAt(*v, visible.center()))
                seen.push_back({ v, visible });
        for (const auto& child : v->subviews())
            walk(child);
    };
    walk(shownLayer());
    // Tops are compared to the whole point, so that a fraction of a point does not break a row.
    std::stable_sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) {
        // Tops of 99.6 and 100.4 both round to 100, so x decides; 100.4 and 100.6 give 100 and 101
        // and stay separate rows. Equal places keep the order of the walk, parents first.
        const double ay = std::round(a.visible.y), by = std::round(b.visible.y);
        return ay != by ? ay < by : a.visible.x < b.visible.x;
    });
    std::vector<std::shared_ptr<View>> views;
    views.reserve(seen.size());
    for (auto& s : seen)
        views.push_back(std::move(s.view));
    return views;
}

std::shared_ptr<View> Window::findViewWithTag(int tag) const
{
    return findTopmost(hasTag(tag));
}

std::shared_ptr<View> Window::findViewWithText(const std::string& text) const
{
    return findTopmost(showsText(text));
}

std::shared_ptr<View> Window::findViewWithPicture(const std::string& name) const
{
    return findTopmost(showsPicture(name));
}

std::shared_ptr<View> Window::findViewWithTag(int tag, int ordinal) const
{
    // Counts only reachable views, so ordinal 1 need not be the view that the search without an
    // ordinal returns.
    return nth(inReadingOrder(hasTag(tag)), ordinal);
}

std::shared_ptr<View> Window::findViewWithText(const std::string& text, int ordinal) const
{
    return nth(inReadingOrder(showsText(text)), ordinal);
}

std::shared_ptr<View> Window::findViewWithPicture(const std::string& name, int ordinal) const
{
    return nth(inReadingOrder(showsPicture(name)), ordinal);
}

std::size_t Window::countViewsWithTag(int tag) const
{
    // Uses the same list as the search by ordinal, so the count is also the highest ordinal that
    // finds a view.
    return inReadingOrder(hasTag(tag)).size();
}

std::size_t Window::countViewsWithText(const std::string& text) const
{
    return inReadingOrder(showsText(text)).size();
}

std::size_t Window::countViewsWithPicture(const std::string& name) const
{
    return inReadingOrder(showsPicture(name)).size();
}

std::vector<std::shared_ptr<View>> Window::findViewsWithText(const std::string& text) const
{
    std::vector<std::shared_ptr<View>> found;
    std::function<void(const std::shared_ptr<View>&)> walk = [&](const std::shared_ptr<View>& v) {
        if (v->isHidden() || v->alpha() < 0.01)
            return;
        const auto& children = v->subviews();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            walk(*it);
        // Collects disabled, covered and off-screen views as well, children before their parent
        // and the front-most first.
        if (!text.empty() && v->displayedText() == text)
            found.push_back(v);
    };
    walk(shownLayer());
    return found;
}

bool Window::reachedAt(const View& view, Point p) const
{
    auto hit = hitTest(p);
    if (!hit)
        return false;
    // A hit on a child of the view does not count, only one on the view itself or on an ancestor.
    if (hit.get() == &view)
        return true;
    // A picture or label inside a button: the tap reaches the button that holds it.
    for (auto v = view.superview(); v; v = v->superview())
        if (v == hit)
            return true;
    return false;
}

Rect Window::visiblePart(const View& view) const
{
    // A view at y -20 and 50 high keeps its lower 30 points. Only ancestors that clip cut further,
    // and views lying on top are not considered.
    Rect visible = view.frameInWindow().intersection({ 0, 0, width, height });
    for (auto p = view.superview(); p && !visible.isEmpty(); p = p->superview())
        if (p->clipsToBounds())
            visible = visible.intersection(p->frameInWindow());
    return visible;
}

bool Window::tapView(const std::shared_ptr<View>& view)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (!view || view->window().get() != this)
        return false;
    // With the keyboard's top at 300, a view from 280 to 340 keeps 280 to 300 and is tapped at y
    // 290.
    Rect visible = visiblePart(*view);
    // The keyboard takes the touches on its area: only the part above it can be tapped.
    if (Rect keyboard = keyboardRect(); !m_visibleAlert && !keyboard.isEmpty())
        visible = visible.intersection({ 0, 0, width, keyboard.y });
    if (visible.isEmpty())
        return false;
    tap(visible.center());
    // Means that a tap was sent, not that this view got it: whatever lies in front at that point
    // takes it.
    return true;
}

}
