/*
 * Creates the editor inside its own stack and relays both ways of leaving it. Each relay locks the
 * weak delegate first and does nothing when it has gone.
 */
#include "app/screens/RedEggController/textNavigationController.h"

#include "app/screens/RedEggController/eggTextController.h"
#include "app/screens/kit/BarLook.h"

#include "platform/ui/NavigationBar.h"

std::shared_ptr<textNavigationController> textNavigationController::create()
{
    auto nav = std::shared_ptr<textNavigationController>(new textNavigationController());
    nav->m_editor = eggTextController::create();
    // Before the stack shows its first screen: the bar takes its title colour when it shows one.
    BarLook::apply(*nav->navigationBar());
    nav->setViewControllers({ nav->m_editor }, false);
    // The pointer counts as an owner of nav while addressing its eggTextControllerDelegate part.
    // It must come from nav's own shared_ptr, and the editor keeps it only weakly, which avoids a
    // cycle.
    nav->m_editor->setDelegate(std::shared_ptr<eggTextControllerDelegate>(nav, static_cast<eggTextControllerDelegate*>(nav.get())));
    return nav;
}

void textNavigationController::eggTextControllerFeedBack(const std::string& text)
{
    if (auto delegate = m_delegate.lock())
        delegate->textNavigationControllerFinished(text);
}

void textNavigationController::eggTextControllerFeedBackAndGotoNext(const std::string& text)
{
    if (auto delegate = m_delegate.lock())
        delegate->textNavigationControllerFinishedAndGotoNext(text);
}
