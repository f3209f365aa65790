#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace ui {

class NavigationBar;
class NavigationController;

// Optional hooks of a navigation controller's owner.
class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    // Asked before a pushed screen's item goes on the bar; false refuses the push.
    virtual bool shouldPushItem(NavigationController&, ViewController&) { return true; }
    virtual void willShowViewController(NavigationController&, ViewController&, bool /*animated*/) {}
    virtual void didShowViewController(NavigationController&, ViewController&, bool /*animated*/) {}
};

// A stack of screens with a navigation bar on top. Push, pop and pop-to-root send the
// appearance calls in order: the leaving screen's willDisappear, the coming screen's
// willAppear, then didDisappear and didAppear. The animated flag is passed on; the model
// changes at once. Subclasses may override shouldPushItem (asked before every push, after
// the delegate).
class NavigationController : public ViewController {
public:
    static std::shared_ptr<NavigationController> create(const std::shared_ptr<ViewController>& root);

    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // Returns the popped screen, or nullptr at the root.
    std::shared_ptr<ViewController> popViewController(bool animated);
    // Returns the popped screens (top last).
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool animated);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_stack; }
    std::shared_ptr<ViewController> topViewController() const;
    // The top screen, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    const std::shared_ptr<NavigationBar>& navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // Re-reads the top item (after a screen changed its title or bar views).
    void refreshNavigationBar();

    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<NavigationControllerDelegate> delegate() const { return m_delegate.lock(); }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    NavigationController() = default;
    // Asked before each push (not for the root); false refuses it.
    virtual bool shouldPushItem(ViewController& controller);

private:
    void install(const std::shared_ptr<ViewController>& controller);
    void layoutContent();
    enum class Direction { Forward, Back, None };
    void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to, bool animated, Direction direction);

    std::vector<std::shared_ptr<ViewController>> m_stack;
    std::shared_ptr<NavigationBar> m_bar;
    std::shared_ptr<View> m_content;
    bool m_barHidden = false;
    std::weak_ptr<NavigationControllerDelegate> m_delegate;
};

}
