#pragma once

#include "platform/ui/Animation.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {

class NavigationController;
class Window;

enum class ModalTransition { CoverVertical, FlipHorizontal, CrossDissolve };

// A screen: owns its view (made on first use by loadView, then viewDidLoad), has a title
// and a navigation item, and is told when it appears and disappears. It can present another
// controller modally over the whole window and dismiss it.
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    static std::shared_ptr<ViewController> create();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The view, made on first use.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(std::shared_ptr<View> view);

    const std::string& title() const { return m_title; }
    // Also the navigation item's title.
    void setTitle(const std::string& title);
    NavigationItem& navigationItem() { return m_item; }
    const NavigationItem& navigationItem() const { return m_item; }

    // The navigation controller whose stack holds this screen (weak).
    std::shared_ptr<NavigationController> navigationController() const { return m_navigation.lock(); }
    std::shared_ptr<ViewController> parentViewController() const { return m_parent.lock(); }

    // Modal presentation over the window (below alerts). The presented controller's view fills
    // the window under the status bar.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
        ModalTransition transition = ModalTransition::CoverVertical);
    // Dismisses what this controller presented, or this controller when it was presented.
    void dismissViewController(bool animated);
    std::shared_ptr<ViewController> presentedViewController() const { return m_presented; }
    std::shared_ptr<ViewController> presentingViewController() const { return m_presenting.lock(); }
    ModalTransition modalTransition() const { return m_transition; }

    // Lifecycle hooks for subclasses.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}

    // Touches on the controller's view that no view in it handled (view coordinates).
    virtual void touchBegan(const Touch&) {}
    virtual void touchMoved(const Touch&) {}
    virtual void touchEnded(const Touch&) {}
    virtual void touchCancelled() {}

    // The class name for automation ("Track", "NavigationController").
    virtual std::string className() const;

    // Used by containers and the window to send the appearance calls in order.
    void beginAppearance(bool appearing, bool animated);
    void endAppearance(bool appearing, bool animated);
    bool isOnScreen() const { return m_onScreen; }

protected:
    ViewController();

private:
    friend class NavigationController;
    friend class Window;

    std::shared_ptr<View> m_view;
    std::string m_title;
    NavigationItem m_item;
    std::weak_ptr<NavigationController> m_navigation;
    std::weak_ptr<ViewController> m_parent;
    std::shared_ptr<ViewController> m_presented;
    std::weak_ptr<ViewController> m_presenting;
    ModalTransition m_transition = ModalTransition::CoverVertical;
    bool m_onScreen = false;
};

}
