#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Keyboard.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class AlertPanel;
class TextInput;
class View;
class ViewController;

// The phone screen: 320 x 480 points with a 20-point status bar, the root view controller
// under it, and a modal layer on top (presented controllers, then the one visible alert or
// action sheet over a dimming backdrop). It also holds the focused text input and the
// keyboard's rectangle while one is focused.
//
// How a host drives it (all on the main thread, coordinates in points):
//   auto window = ui::Window::create();          // becomes the key window
//   application.didFinishLaunching(*window);     // the app sets the root view controller
//   loop: window->touchDown(p) / touchMove(p) / touchUp(p)   (mouse or script; tap(p) does both)
//         window->wheel(p, dx, dy)                            (scrolling)
//         window->textInput(utf8)  or typeText(utf8)          (keyboard / script "type")
//         window->keyBackspace(); window->keyReturn();
//         platform::RunLoop::main().runUntilIdle() / runFor(s) (timers, posted work)
//         renderer.render(*window) -> Image at 2x          (display or screenshot)
//   Automation: findViewWithTag / findViewWithText / findViewWithPicture / findView return
//   the topmost visible, enabled match (only the alert layer while an alert or sheet shows,
//   only the modal layer while a screen is presented); tapView(view) taps its visible centre;
//   visibleAlert() is the alert or sheet on screen (pressButton(index) answers it);
//   focusedInput() the edited field.
// While a field is focused the keyboard covers keyboardRect() and takes the touches there:
// a tap on one of its keys types into the field as the physical keyboard's keys do;
// while an alert or sheet shows, keys do not reach the field and taps go to the panel.
// The window is not drawn by itself: hosts call the Renderer whenever they want a frame
// (ui::Animator::shared().isAnimating(now) says whether a view animation is playing).
class Window : public std::enable_shared_from_this<Window> {
public:
    static constexpr double width = 320;
    static constexpr double height = 480;
    static constexpr double statusBarHeight = 20;
    static constexpr double keyboardHeight = 216;
    // How far a finger may move and still tap (points).
    static constexpr double tapSlop = 10;

    static std::shared_ptr<Window> create();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The window alerts and presented controllers go to: the last one created or made key.
    static std::shared_ptr<Window> keyWindow();
    void makeKey();

    Size size() const { return { width, height }; }
    // The top view (320 x 480) holding everything; the root controller's view sits in it.
    const std::shared_ptr<View>& view() const { return m_view; }
    const std::shared_ptr<View>& modalLayer() const { return m_modalLayer; }
    const std::shared_ptr<View>& alertLayer() const { return m_alertLayer; }

    void setRootViewController(const std::shared_ptr<ViewController>& controller);
    const std::shared_ptr<ViewController>& rootViewController() const { return m_root; }
    // The screen a person sees: the topmost presented controller, else the root.
    std::shared_ptr<ViewController> topViewController() const;

    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden) { m_statusBarHidden = hidden; }
    // Battery level from 0 to 1 for the status bar.
    double batteryLevel() const { return m_battery; }
    void setBatteryLevel(double level) { m_battery = level; }
    // Window-wide switch for touches (screens turn it off while sending).
    bool isUserInteractionEnabled() const { return m_interaction; }
    void setUserInteractionEnabled(bool enabled) { m_interaction = enabled; }
    // Draws the screen at once, through the handler the host installed (none: nothing
    // happens). For the app before a call that blocks the main thread, so the person sees
    // that it waits.
    void setDisplayHandler(std::function<void()> handler) { m_displayHandler = std::move(handler); }
    void displayNow()
    {
        if (m_displayHandler)
            m_displayHandler();
    }

    // Input. Touches go to the view hit at the point; a drag may be taken over by a scroll
    // view or table that claims it. Touches on the keyboard's area are ignored.
    void touchDown(Point p);
    void touchMove(Point p);
    void touchUp(Point p);
    void touchCancel();
    void tap(Point p);
    // A drag from one point to another in a few steps, as a finger would.
    void swipe(Point from, Point to, int steps = 8);
    void wheel(Point p, double dx, double dy);
    // Text from the keyboard or an input method: one change of the focused input.
    bool textInput(const std::string& utf8);
    // Types character by character (a character may be several code points, as an emoji is),
    // each through the change delegate; returns how many went in.
    std::size_t typeText(const std::string& utf8);
    bool keyBackspace();
    bool keyReturn();
    // An input method's composition in progress (SDL's text editing), shown in the focused
    // field until textInput commits it; empty ends it.
    void setMarkedText(const std::string& utf8);

    // Focus and keyboard.
    std::shared_ptr<TextInput> focusedInput() const;
    // Whether the view or one of its containers is a control (a button, a switch, a field ...).
    static bool isInsideControl(const View* view);
    bool hasKeyboard() const { return focusedInput() != nullptr; }
    // The area the keyboard covers (empty when none is shown).
    Rect keyboardRect() const;
    // The on-screen keyboard's pad and pressed key (drawn by the renderer).
    const Keyboard& keyboard() const { return m_keyboard; }
    // Ends editing of the focused input, if any.
    void endEditing();

    // Alerts and sheets: one visible, others queued in order.
    std::shared_ptr<AlertPanel> visibleAlert() const { return m_visibleAlert; }
    std::size_t queuedAlertCount() const { return m_alertQueue.size(); }

    // Automation: topmost visible, enabled view (modal layer first).
    std::shared_ptr<View> findViewWithTag(int tag) const;
    std::shared_ptr<View> findViewWithText(const std::string& text) const;
    std::shared_ptr<View> findViewWithPicture(const std::string& pictureName) const;
    // The topmost visible, enabled view that `match` accepts (for a date picker on screen, say).
    std::shared_ptr<View> findView(const std::function<bool(const View&)>& match) const { return findTopmost(match); }
    // All visible views showing `text` (topmost first).
    std::vector<std::shared_ptr<View>> findViewsWithText(const std::string& text) const;
    // The `ordinal`-th (from 1) visible, enabled match in reading order: top to bottom, then
    // left to right, by the part of each view that is on screen. Only views that a tap at the
    // centre of that part reaches count: not those wholly scrolled or clipped out of sight or
    // covered there, nor a container whose centre shows one of its children. Searches the
    // same layer as the finders above.
    std::shared_ptr<View> findViewWithTag(int tag, int ordinal) const;
    std::shared_ptr<View> findViewWithText(const std::string& text, int ordinal) const;
    std::shared_ptr<View> findViewWithPicture(const std::string& pictureName, int ordinal) const;
    // How many views those finders choose from.
    std::size_t countViewsWithTag(int tag) const;
    std::size_t countViewsWithText(const std::string& text) const;
    std::size_t countViewsWithPicture(const std::string& pictureName) const;
    // Taps the centre of the part of `view` that is on screen. False when none of it is.
    bool tapView(const std::shared_ptr<View>& view);
    // The deepest view taking touches at a window point (what a tap there reaches).
    std::shared_ptr<View> hitTest(Point p) const;

    // Used by the toolkit.
    void showAlert(const std::shared_ptr<AlertPanel>& panel);
    void alertDismissed(AlertPanel& panel);
    void presentController(const std::shared_ptr<ViewController>& controller);
    void removePresentedController(const std::shared_ptr<ViewController>& controller);
    void setFocus(const std::shared_ptr<TextInput>& input);
    void clearFocus(const TextInput& input);

private:
    Window();
    void showNextAlert();
    std::shared_ptr<View> findTopmost(const std::function<bool(const View&)>& match) const;
    // What a person can see and reach: the alert layer, else a presented screen, else the root.
    const std::shared_ptr<View>& shownLayer() const;
    std::vector<std::shared_ptr<View>> inReadingOrder(const std::function<bool(const View&)>& match) const;
    // The part of `view` inside every clipping ancestor and the screen.
    Rect visiblePart(const View& view) const;
    // Whether a tap at `p` reaches `view`, or the view that holds it (a button around its
    // picture): not another view lying over it, nor, for a container, one of its children.
    bool reachedAt(const View& view, Point p) const;
    void pressKey(const Keyboard::Key& key);

    std::shared_ptr<View> m_view;
    std::shared_ptr<View> m_modalLayer;
    std::shared_ptr<View> m_alertLayer;
    std::shared_ptr<ViewController> m_root;
    std::vector<std::shared_ptr<ViewController>> m_presented;
    std::shared_ptr<AlertPanel> m_visibleAlert;
    std::deque<std::shared_ptr<AlertPanel>> m_alertQueue;
    std::weak_ptr<TextInput> m_focus;
    Keyboard m_keyboard;
    // The touch in progress went down on the keyboard.
    bool m_keyboardTouch = false;
    bool m_statusBarHidden = false;
    double m_battery = 0.8;
    bool m_interaction = true;
    std::function<void()> m_displayHandler;

    // The touch in progress.
    std::shared_ptr<View> m_touchTarget;
    Point m_touchStart;
    bool m_touching = false;
    bool m_dragClaimed = false;
};

}
