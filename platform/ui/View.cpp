/*
 * Keeps a tree of rectangles and works out where points fall in it, what is shown and who gets a
 * touch. Edits go through insertSubview and removeFromSuperview, which keep the parent's owning
 * list and the child's weak back pointer in step. Conversions to and from the window climb the
 * superview chain, while hitTest walks down from a view, applying the same offsets one level at a
 * time. A touch that no override handles climbs until it meets a view with a controller or runs
 * out of parents. Animations change the model at once and give the Animator just the old values to
 * start from.
 */
#include "platform/ui/View.h"

#include "platform/base/Clock.h"
#include "platform/base/MainThread.h"
#include "platform/base/RunLoop.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ClassName.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

// Below this a view counts as invisible for touches and automation.
constexpr double invisibleAlpha = 0.01;

}

std::shared_ptr<View> View::create(Rect frame)
{
    // The constructor is protected, so std::make_shared cannot reach it. A view has to be owned by
    // a shared_ptr: without one shared_from_this throws and weak_from_this is empty, which would
    // leave children without a parent link.
    return std::shared_ptr<View>(new View(frame));
}

View::View(Rect frame)
    : m_frame(frame)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
}

View::~View()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // Children outlive their parent only if someone else holds them; they must not point back.
    for (auto& child : m_subviews)
        child->m_superview.reset();
}

void View::setFrame(const Rect& frame)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // Compared before the assignment. A pure move skips layoutSubviews, because children are
    // placed relative to this view and move with it.
    bool resized = frame.width != m_frame.width || frame.height != m_frame.height;
    m_frame = frame;
    if (resized)
        layoutSubviews();
}

Rect View::bounds() const
{
    // The size is the frame's, only the origin differs: a frame of (10, 20, 100, 200) scrolled to
    // (0, 50) has bounds (0, 50, 100, 200).
    Point o = contentOrigin();
    return { o.x, o.y, m_frame.width, m_frame.height };
}

void View::setCenter(Point c)
{
    // A 40 by 20 view centred on (100, 50) gets the frame (80, 40, 40, 20). The size stays, so no
    // layout follows.
    setFrame({ c.x - m_frame.width / 2, c.y - m_frame.height / 2, m_frame.width, m_frame.height });
}

void View::setHidden(bool hidden)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_hidden = hidden;
}

void View::setAlpha(double alpha)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_alpha = std::clamp(alpha, 0.0, 1.0);
}

void View::setBorder(double width, const Color& color)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_borderWidth = width;
    m_borderColor = color;
}

// Takes the child out of the list and leaves its m_superview to the caller, which overwrites or
// resets it. The erase drops this parent's ownership, so the caller must hold the child.
void View::detachChild(View* child)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == child; });
    if (it != m_subviews.end())
        m_subviews.erase(it);
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // Putting a view into itself or into its own descendant would make a cycle of owning pointers,
    // so such calls change nothing.
    if (!view || view.get() == this || isDescendantOf(*view))
        return;
    // Keep the child alive while it moves from its old parent.
    std::shared_ptr<View> keep = view;
    // The index counts positions as they were before the move. Moving A to 3 in [A, B, C] erases
    // it at 0, lowers the index to 2 and gives [B, C, A].
    if (auto old = view->superview()) {
        if (old.get() == this) {
            auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
            std::size_t from = static_cast<std::size_t>(it - m_subviews.begin());
            m_subviews.erase(it);
            if (index > from)
                --index;
        } else {
            old->detachChild(view.get());
        }
    }
    index = std::min(index, m_subviews.size());
    // From here on `keep` is used, since `view` may be a reference into this very list, whose
    // elements the erase has shifted.
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->m_superview = weak_from_this();
    // Also sent when a view is only reordered within the same parent.
    keep->didMoveToSuperview();
}

void View::addSubview(const std::shared_ptr<View>& view)
{
    insertSubview(view, m_subviews.size());
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling)
{
    auto it = std::find(m_subviews.begin(), m_subviews.end(), sibling);
    // An unknown or null sibling puts the view at the very back here, and at the very front in
    // insertSubviewAbove.
    insertSubview(view, it == m_subviews.end() ? 0 : static_cast<std::size_t>(it - m_subviews.begin()));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling)
{
    auto it = std::find(m_subviews.begin(), m_subviews.end(), sibling);
    insertSubview(view, it == m_subviews.end() ? m_subviews.size() : static_cast<std::size_t>(it - m_subviews.begin()) + 1);
}

void View::removeFromSuperview()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    auto parent = superview();
    if (!parent)
        return;
    // The parent may hold the last reference; without this one the view could be destroyed by
    // detachChild with the rest of the method still to run.
    auto self = shared_from_this();
    parent->detachChild(this);
    m_superview.reset();
    didMoveToSuperview();
}

void View::removeAllSubviews()
{
    // Iterates over a copy, because each removal erases from m_subviews.
    auto children = m_subviews;
    for (auto& c : children)
        c->removeFromSuperview();
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view)
{
    // Only reorders: a view with another parent, or none, is left where it is.
    if (view && view->superview().get() == this)
        insertSubview(view, m_subviews.size());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view)
{
    if (view && view->superview().get() == this)
        insertSubview(view, 0);
}

// A view is not its own descendant, which is why insertSubview tests for itself separately.
bool View::isDescendantOf(const View& ancestor) const
{
    for (auto p = superview(); p; p = p->superview())
        if (p.get() == &ancestor)
            return true;
    return false;
}

std::shared_ptr<View> View::viewWithTag(int tag)
{
    // Tags start at 0, so asking for 0 finds the first view whose tag was not set, often this one.
    if (m_tag == tag)
        return shared_from_this();
    for (auto& child : m_subviews)
        if (auto found = child->viewWithTag(tag))
            return found;
    return nullptr;
}

// Only the link of the topmost view counts, so a detached branch gives null. `hold` keeps the
// current ancestor alive while `v` points to it.
std::shared_ptr<Window> View::window() const
{
    const View* v = this;
    std::shared_ptr<View> hold;
    while (auto p = v->superview()) {
        hold = p;
        v = hold.get();
    }
    return v->m_window.lock();
}

bool View::isVisibleInTree() const
{
    // Each parent is held while its own parent is looked at.
    std::shared_ptr<View> hold;
    // Says nothing about being in a window: a detached branch can be visible too.
    for (const View* v = this; v; v = hold.get()) {
        if (v->m_hidden || v->m_alpha < invisibleAlpha)
            return false;
        hold = v->superview();
    }
    return true;
}

Point View::convertToWindow(Point local) const
{
    // From own (bounds) coordinates to the frame's, then into the parent's bounds coordinates.
    Point o = contentOrigin();
    // With the frame at (10, 20) and a content origin of (0, 50), local (5, 60) becomes (15, 30)
    // in the parent.
    Point p { local.x - o.x + m_frame.x, local.y - o.y + m_frame.y };
    if (auto parent = superview())
        return parent->convertToWindow(p);
    return p;
}

Point View::convertFromWindow(Point w) const
{
    // The recursion reaches the root first, so the offsets are undone from the outermost view
    // inwards, the reverse of convertToWindow.
    Point inParent = w;
    if (auto parent = superview())
        inParent = parent->convertFromWindow(w);
    Point o = contentOrigin();
    return { inParent.x - m_frame.x + o.x, inParent.y - m_frame.y + o.y };
}

Rect View::frameInWindow() const
{
    Point o = contentOrigin();
    // Starting at the content origin cancels this view's own scrolling; that of its ancestors
    // still counts. Nothing is clipped.
    Point tl = convertToWindow(o);
    return { tl.x, tl.y, m_frame.width, m_frame.height };
}

bool View::pointInside(Point local) const
{
    return bounds().contains(local);
}

bool View::takesTouches() const
{
    return !m_hidden && m_alpha >= invisibleAlpha && m_userInteraction && isEnabled();
}

std::shared_ptr<View> View::hitTest(Point local)
{
    // Checked before the children, so a child sticking out of its parent cannot be hit there, even
    // if the parent does not clip.
    if (!takesTouches() || !pointInside(local))
        return nullptr;
    // Front-most child first.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        const auto& child = *it;
        Point co = child->contentOrigin();
        Point p { local.x - child->m_frame.x + co.x, local.y - child->m_frame.y + co.y };
        if (auto hit = child->hitTest(p))
            return hit;
    }
    // Null lets the parent's loop go on with the siblings behind this view.
    if (isTouchTransparent())
        return nullptr;
    return shared_from_this();
}

void View::touchBegan(const Touch& touch) { passTouchOn(Phase::Began, touch); }
void View::touchMoved(const Touch& touch) { passTouchOn(Phase::Moved, touch); }
void View::touchEnded(const Touch& touch) { passTouchOn(Phase::Ended, touch); }
void View::touchCancelled() { passTouchOn(Phase::Cancelled, {}); }

// The default for all four phases. The location is worked out anew from the window point at each
// step, as every view has its own coordinates. A controller ends the climb even if its handler
// does nothing.
void View::passTouchOn(Phase phase, const Touch& touch)
{
    if (auto controller = m_controller.lock()) {
        Touch own { convertFromWindow(touch.windowLocation), touch.windowLocation };
        switch (phase) {
        case Phase::Began: controller->touchBegan(own); break;
        case Phase::Moved: controller->touchMoved(own); break;
        case Phase::Ended: controller->touchEnded(own); break;
        case Phase::Cancelled: controller->touchCancelled(); break;
        }
        return;
    }
    auto parent = superview();
    if (!parent)
        return;
    Touch there { parent->convertFromWindow(touch.windowLocation), touch.windowLocation };
    switch (phase) {
    case Phase::Began: parent->touchBegan(there); break;
    case Phase::Moved: parent->touchMoved(there); break;
    case Phase::Ended: parent->touchEnded(there); break;
    case Phase::Cancelled: parent->touchCancelled(); break;
    }
}

void View::draw(platform::Canvas& canvas) const
{
    Rect r { 0, 0, m_frame.width, m_frame.height };
    if (!m_backgroundColor.isClear())
        canvas.fillRoundedRect(r, m_cornerRadius, m_backgroundColor);
    if (m_borderWidth > 0)
        canvas.strokeRoundedRect(r, m_cornerRadius, m_borderColor, m_borderWidth);
}

std::string View::className() const
{
    return readableClassName(typeid(*this));
}

namespace {

struct Snapshot {
    // Weak, so that the snapshot does not keep alive a view that the changes throw away.
    std::weak_ptr<View> view;
    Rect frame;
    double alpha;
};

void collect(const std::shared_ptr<View>& v, std::vector<Snapshot>& out)
{
    out.push_back({ v, v->frame(), v->alpha() });
    for (const auto& c : v->subviews())
        collect(c, out);
}

}

void View::animate(double duration, const std::function<void()>& changes, std::function<void(bool)> completion,
    AnimationCurve curve, double delay)
{
    VELNOR_ASSERT_MAIN_THREAD(nullptr);
    // The views on screen before and after the changes tell the renderer what moved.
    std::vector<Snapshot> before;
    auto window = Window::keyWindow();
    if (window && duration > 0)
        collect(window->view(), before);
    if (changes)
        changes();
    // Read after the changes have run, so that their running time does not shorten the animation.
    // Views they add have no snapshot and simply appear.
    double now = platform::Clock::shared()->now();
    for (const auto& s : before)
        if (auto v = s.view.lock())
            if (!(v->frame() == s.frame) || v->alpha() != s.alpha)
                Animator::shared().track(v, s.frame, s.alpha, now + std::max(0.0, delay), duration, curve);
    if (!completion)
        return;
    // A duration of 0.3 with a delay of 0.1 completes after 0.4; negative values count as 0. The
    // completion is told true even if nothing moved.
    double total = std::max(0.0, duration) + std::max(0.0, delay);
    platform::RunLoop::main().after(total, [completion = std::move(completion)]() { completion(true); });
}

void View::addTransition(const Transition& transition, const std::string& key)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // The start time is stamped on a copy, and a transition under the same key is replaced.
    Transition t = transition;
    t.startTime = platform::Clock::shared()->now();
    m_transitions[key] = t;
}

std::optional<Transition> View::transition(const std::string& key) const
{
    auto it = m_transitions.find(key);
    if (it == m_transitions.end())
        return std::nullopt;
    return it->second;
}

}
