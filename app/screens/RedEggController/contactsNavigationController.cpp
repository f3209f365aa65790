/*
 * Builds the navigation stack around a contactsController and forwards its two results to the
 * stack's own delegate. If that delegate is gone, a result is dropped.
 */
#include "app/screens/RedEggController/contactsNavigationController.h"

#include "app/screens/RedEggController/contactsController.h"
#include "app/screens/kit/BarLook.h"

#include "platform/ui/NavigationBar.h"

std::shared_ptr<contactsNavigationController> contactsNavigationController::create()
{
    auto nav = std::shared_ptr<contactsNavigationController>(new contactsNavigationController());
    nav->m_picker = contactsController::create();
    // Before the stack shows its first screen: the bar takes its title colour when it shows one.
    BarLook::apply(*nav->navigationBar());
    nav->setViewControllers({ nav->m_picker }, false);
    // Shares ownership with nav but points at its delegate base. The picker stores it weakly, so
    // the stack owning the picker and the picker knowing the stack form no ownership cycle.
    nav->m_picker->setDelegate(std::shared_ptr<contactsControllerDelegate>(nav, static_cast<contactsControllerDelegate*>(nav.get())));
    return nav;
}

void contactsNavigationController::contactsSelectFinished()
{
    if (auto delegate = m_delegate.lock())
        delegate->contactsNavigationComeBack();
}

void contactsNavigationController::contactsSelectFinishedAndSend(const std::vector<std::string>& numbers)
{
    if (auto delegate = m_delegate.lock())
        delegate->contactsNavigationControllerFinished(numbers);
}
