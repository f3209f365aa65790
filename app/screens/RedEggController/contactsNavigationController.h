/*
 * Stands between two delegate interfaces: it implements the picker's and calls the one set with
 * setDelegate().
 */
#pragma once

#include "app/screens/RedEggController/contactsControllerDelegate.h"
#include "app/screens/RedEggController/contactsNavigationControllerDelegate.h"

#include "platform/ui/NavigationController.h"

#include <memory>
#include <string>
#include <vector>

class contactsController;

// The recipient picker's own navigation stack, presented modally; it passes the picker's
// results on to the red egg screen unchanged.
class contactsNavigationController : public ui::NavigationController, public contactsControllerDelegate {
public:
    // The only way to get an instance, since the picker's link back to the stack needs a
    // shared_ptr that already owns it.
    static std::shared_ptr<contactsNavigationController> create();

    void setDelegate(std::weak_ptr<contactsNavigationControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<contactsController>& picker() const { return m_picker; }

    void contactsSelectFinished() override;
    void contactsSelectFinishedAndSend(const std::vector<std::string>& numbers) override;
    std::string className() const override { return "contactsNavigationController"; }

private:
    contactsNavigationController() = default;

    // Kept with its concrete type so that picker() can hand it out without a cast.
    std::shared_ptr<contactsController> m_picker;
    // Weak, so the stack never prolongs the life of the screen that listens to it.
    std::weak_ptr<contactsNavigationControllerDelegate> m_delegate;
};
