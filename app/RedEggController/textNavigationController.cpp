/*
 * Shows the egg text editor inside a navigation controller and passes its two kinds of feedback on
 * to this controller's own delegate. That delegate is held weakly, so feedback that arrives after
 * it has gone is dropped.
 */
#include "app/RedEggController/textNavigationController.h"

#include "app/RedEggController/eggTextController.h"

#include "platform/ui/NavigationBar.h"

std::shared_ptr<textNavigationController> textNavigationController::create()
{
    auto nav = std::shared_ptr<textNavigationController>(new textNavigationController());
    nav->m_editor = eggTextController::create();
    nav->setViewControllers({ nav->m_editor }, false);
    nav->navigationBar()->setBackgroundImageNamed("Title_block.png", { 0, 0, 960, 44 });
    // The pointer shares nav's reference count, so a weak reference taken from it expires with
    // nav.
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
