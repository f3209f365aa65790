/*
 * Hears the editor through one delegate interface and answers through another, so the receiver
 * depends on the stack's interface alone.
 */
#pragma once

#include "app/screens/RedEggController/eggTextControllerDelegate.h"
#include "app/screens/RedEggController/textNavigationControllerDelegate.h"

#include "platform/ui/NavigationController.h"

#include <memory>
#include <string>

class eggTextController;

// The text editor's own navigation stack, presented modally; it passes the editor's results
// on to the red egg screen unchanged.
class textNavigationController : public ui::NavigationController, public eggTextControllerDelegate {
public:
    // Construction goes through here because the editor's delegate pointer has to share ownership
    // with the finished stack.
    static std::shared_ptr<textNavigationController> create();

    void setDelegate(std::weak_ptr<textNavigationControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    // The editor stays reachable for as long as the stack lives, as m_editor is a strong
    // reference.
    const std::shared_ptr<eggTextController>& editor() const { return m_editor; }

    void eggTextControllerFeedBack(const std::string& text) override;
    void eggTextControllerFeedBackAndGotoNext(const std::string& text) override;
    std::string className() const override { return "textNavigationController"; }

private:
    textNavigationController() = default;

    std::shared_ptr<eggTextController> m_editor;
    // Weak, so a listener that owns this stack isn't kept alive by it in return.
    std::weak_ptr<textNavigationControllerDelegate> m_delegate;
};
