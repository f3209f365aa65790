/*
 * Makes a screen's view on demand, sends its appearance calls and puts one screen over another
 * through the key window. The work goes through view(), which loads the view and links it back to
 * the controller for unhandled touches. A presenter owns what it presents, while the way back is
 * weak, so the two form no ownership cycle. Presenting and dismissing send the "will" calls around
 * the window's change and the "did" calls after it, the leaving screen's first.
 */
#include "platform/ui/ViewController.h"

#include "platform/base/Log.h"
#include "platform/base/MainThread.h"
#include "platform/ui/ClassName.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace ui {

std::shared_ptr<ViewController> ViewController::create()
{
    return std::shared_ptr<ViewController>(new ViewController());
}

ViewController::ViewController()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
}

ViewController::~ViewController()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
}

std::shared_ptr<View> ViewController::view()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (!m_view) {
        loadView();
        // An override of loadView may leave no view behind; a plain one without a background then
        // stands in.
        if (!m_view)
            m_view = View::create({ 0, 0, Window::width, Window::height - Window::statusBarHeight });
        // Linked before viewDidLoad, so that the hook finds a finished connection. A call to
        // view() from that hook returns at once, but one from loadView would start loading again.
        m_view->m_controller = weak_from_this();
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // The old view may have been given to another controller meanwhile; its link is then left
    // alone.
    if (m_view && m_view->m_controller.lock().get() == this)
        m_view->m_controller.reset();
    // A view set from outside before the first use makes view() skip both loadView and
    // viewDidLoad.
    m_view = std::move(view);
    if (m_view)
        m_view->m_controller = weak_from_this();
}

void ViewController::loadView()
{
    m_view = View::create({ 0, 0, Window::width, Window::height - Window::statusBarHeight });
    m_view->setBackgroundColor(Color::white());
}

void ViewController::setTitle(const std::string& title)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_title = title;
    m_item.setTitle(title);
}

std::string ViewController::className() const
{
    return readableClassName(typeid(*this));
}

void ViewController::beginAppearance(bool appearing, bool animated)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (appearing) {
        // Loads the view first, so viewDidLoad comes before the first viewWillAppear.
        view();
        viewWillAppear(animated);
    } else {
        viewWillDisappear(animated);
    }
}

void ViewController::endAppearance(bool appearing, bool animated)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // Changes here alone and before the hook, so the "did" hooks already see the new state.
    m_onScreen = appearing;
    if (appearing)
        viewDidAppear(animated);
    else
        viewDidDisappear(animated);
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated, ModalTransition transition)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (!controller || controller.get() == this)
        return;
    if (m_presented) {
        platform::Log::error("a controller that already presents one tried to present another: " + controller->className());
        return;
    }
    auto w = Window::keyWindow();
    if (!w)
        return;
    auto self = shared_from_this();
    m_presented = controller;
    // These links are set before view() is called below, so a viewDidLoad running there can
    // already see its presenter and transition.
    controller->m_presenting = self;
    controller->m_transition = transition;
    controller->view()->setFrame({ 0, Window::statusBarHeight, Window::width, Window::height - Window::statusBarHeight });
    if (animated) {
        Transition t;
        // Only CoverVertical slides; the two other kinds both fade, for 0.3 instead of 0.35.
        t.type = transition == ModalTransition::CoverVertical ? TransitionType::MoveIn : TransitionType::Fade;
        t.subtype = TransitionSubtype::FromBottom;
        t.duration = transition == ModalTransition::CoverVertical ? 0.35 : 0.3;
        controller->view()->addTransition(t, "presentation");
    }
    // Read once, so the two calls to the presenter stay a pair. A presenter that is not on screen
    // gets neither.
    bool appearanceCalls = m_onScreen;
    if (appearanceCalls)
        beginAppearance(false, animated);
    // The view is in the window before it is told it will appear, so that it can take the
    // keyboard from there.
    w->presentController(controller);
    controller->beginAppearance(true, animated);
    if (appearanceCalls)
        endAppearance(false, animated);
    controller->endAppearance(true, animated);
}

void ViewController::dismissViewController(bool animated)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    auto self = shared_from_this();
    if (!m_presented) {
        // A presented controller dismisses itself through its presenter; a screen inside a
        // presented navigation controller through that container.
        if (auto presenter = m_presenting.lock())
            presenter->dismissViewController(animated);
        else if (auto parent = m_parent.lock())
            parent->dismissViewController(animated);
        return;
    }
    // Holds the controller past the reset of m_presented, as its last appearance call comes after
    // that.
    auto presented = m_presented;
    // Whatever the presented one presents goes with it.
    if (presented->m_presented)
        presented->dismissViewController(false);
    presented->beginAppearance(false, animated);
    beginAppearance(true, animated);
    if (auto w = Window::keyWindow()) {
        w->removePresentedController(presented);
        if (animated) {
            // The leaving screen slides down (or fades) off what was under it.
            Transition t;
            t.type = presented->m_transition == ModalTransition::CoverVertical ? TransitionType::Reveal : TransitionType::Fade;
            t.subtype = TransitionSubtype::FromTop;
            t.duration = presented->m_transition == ModalTransition::CoverVertical ? 0.35 : 0.3;
            // Put on the layer, because the leaving view is already out of the tree.
            w->modalLayer()->addTransition(t, "dismissal");
        }
    }
    m_presented.reset();
    presented->m_presenting.reset();
    presented->endAppearance(false, animated);
    endAppearance(true, animated);
}

}
