#pragma once

#include "platform/base/MainThread.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Touch.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Canvas;
}

namespace ui {

class ViewController;
class Window;

// A rectangle on screen with children. Frames are in points in the parent's coordinates;
// a view's own coordinates start at bounds().origin (a scroll view's content offset).
// Parents own their children; a child knows its parent weakly. Main thread only: debug
// builds check it where views are made, changed, drawn and destroyed (MainThread.h).
class View : public std::enable_shared_from_this<View> {
public:
    static std::shared_ptr<View> create(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry.
    Rect frame() const { return m_frame; }
    void setFrame(const Rect& frame);
    // Own coordinates: the origin is contentOrigin() (zero except for scrolling views).
    Rect bounds() const;
    Point center() const { return m_frame.center(); }
    void setCenter(Point center);

    // Look and behaviour.
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    Color backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color)
    {
        VELNOR_ASSERT_MAIN_THREAD(this);
        m_backgroundColor = color;
    }
    bool isUserInteractionEnabled() const { return m_userInteraction; }
    void setUserInteractionEnabled(bool enabled)
    {
        VELNOR_ASSERT_MAIN_THREAD(this);
        m_userInteraction = enabled;
    }
    bool clipsToBounds() const { return m_clips; }
    void setClipsToBounds(bool clips) { m_clips = clips; }
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; }
    double borderWidth() const { return m_borderWidth; }
    Color borderColor() const { return m_borderColor; }
    void setBorder(double width, const Color& color);
    // Controls turn this off; a disabled view takes no touches.
    virtual bool isEnabled() const { return true; }

    // The tree.
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void removeAllSubviews();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    std::shared_ptr<View> superview() const { return m_superview.lock(); }
    bool isDescendantOf(const View& ancestor) const;
    // This view or the first descendant (depth first, in subview order) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);
    // The window this view is shown in, if any.
    std::shared_ptr<Window> window() const;

    // Whether this view and every ancestor is shown (not hidden, alpha above zero).
    bool isVisibleInTree() const;

    // Coordinates.
    Point convertToWindow(Point local) const;
    Point convertFromWindow(Point windowPoint) const;
    Rect frameInWindow() const;

    // Hit testing: the deepest view under `local` (own coordinates) that takes touches.
    // Hidden, fully transparent, disabled and non-interactive views (and their children)
    // are skipped, and so are points outside this view's bounds.
    std::shared_ptr<View> hitTest(Point local);
    virtual bool pointInside(Point local) const;
    bool takesTouches() const;

    // Touches, delivered by the window to the view that was hit (in own coordinates). A view
    // that does not handle them passes them on to its parent, and a controller's view to its
    // controller, as a responder chain; controls keep theirs.
    virtual void touchBegan(const Touch& touch);
    virtual void touchMoved(const Touch& touch);
    virtual void touchEnded(const Touch& touch);
    virtual void touchCancelled();
    // Asked of the ancestors of the touched view while a finger moves: a view that answers
    // yes takes the touch over (scroll views claim drags, tables claim row swipes).
    virtual bool claimsDrag(Point /*windowStart*/, Point /*windowNow*/) const { return false; }
    // A wheel turn over this view; false passes it to the parent.
    virtual bool wheel(double /*dx*/, double /*dy*/) { return false; }

    // Drawing: the view's own content in its frame's coordinates (0, 0, width, height);
    // the renderer draws the children afterwards.
    virtual void draw(platform::Canvas& canvas) const;
    // Drawn after the children, in the same coordinates as draw (scroll indicators).
    virtual void drawOverlay(platform::Canvas&) const {}
    // Origin of the children's coordinates (the content offset of a scrolling view).
    virtual Point contentOrigin() const { return {}; }
    // Called when the frame's size changed.
    virtual void layoutSubviews() {}

    // Automation and debugging: the class name, the text a person reads on it and the
    // name of the picture it shows.
    virtual std::string className() const;
    virtual std::string displayedText() const { return {}; }
    virtual std::string displayedPicture() const { return {}; }

    // Animations: `changes` runs at once (the model takes the end state); `completion`
    // runs on the main loop after `duration`.
    static void animate(double duration, const std::function<void()>& changes,
        std::function<void(bool)> completion = {}, AnimationCurve curve = AnimationCurve::EaseInOut, double delay = 0);
    void addTransition(const Transition& transition, const std::string& key);
    std::optional<Transition> transition(const std::string& key) const;
    const std::map<std::string, Transition>& transitions() const { return m_transitions; }
    void removeAllTransitions() { m_transitions.clear(); }

protected:
    explicit View(Rect frame);
    // Told after the view joined or left a parent.
    virtual void didMoveToSuperview() {}
    // A touch-transparent view passes touches that reach no child of it on to the views below.
    virtual bool isTouchTransparent() const { return false; }

private:
    friend class Window;
    friend class ViewController;
    enum class Phase { Began, Moved, Ended, Cancelled };
    void passTouchOn(Phase phase, const Touch& touch);
    void detachChild(View* child);

    Rect m_frame;
    bool m_hidden = false;
    double m_alpha = 1;
    int m_tag = 0;
    Color m_backgroundColor = Color::clear();
    bool m_userInteraction = true;
    bool m_clips = false;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    Color m_borderColor = Color::black();
    std::vector<std::shared_ptr<View>> m_subviews;
    std::weak_ptr<View> m_superview;
    // Set only on a window's top view.
    std::weak_ptr<Window> m_window;
    // Set on a controller's view: where unhandled touches end up.
    std::weak_ptr<ViewController> m_controller;
    std::map<std::string, Transition> m_transitions;
};

}
