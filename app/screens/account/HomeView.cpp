/*
 * Builds the welcome screen and opens the login or registration panel over it on a tap. Each panel
 * gets the screen as its WelcomeOwner and ends it through close(), which removes the screen before
 * it runs onClosed.
 */
#include "app/screens/account/HomeView.h"

#include "app/screens/account/LoginView.h"
#include "app/screens/account/QuickReg.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

std::shared_ptr<HomeView> HomeView::create()
{
    return std::shared_ptr<HomeView>(new HomeView());
}

void HomeView::loadView()
{
    setView(ui::View::create({ 0, 0, ui::Window::width, ui::Window::height - ui::Window::statusBarHeight }));
    auto root = view();
    // Opaque under its opaque picture: the window then leaves the shell below it undrawn.
    root->setBackgroundColor(ui::Color::white());
    auto bg = ui::ImageView::create({ 0, 0, 320, 460 });
    bg->setImageNamed("Background.png");
    root->addSubview(bg);

    // The actions are bound weakly, so the buttons, which the screen itself owns, do not keep it
    // alive in a cycle.
    auto self = std::static_pointer_cast<HomeView>(shared_from_this());
    auto quick = ui::Button::createWithPicture({ 60, 300, 200, 44 }, "logon_bt.png");
    quick->onTap = ui::weakAction(self, &HomeView::reg);
    root->addSubview(quick);
    auto login = ui::Button::createWithPicture({ 60, 356, 200, 44 }, "login_bt.png");
    login->onTap = ui::weakAction(self, &HomeView::logIn);
    root->addSubview(login);
}

void HomeView::logIn()
{
    // The cast goes down to HomeView first because WelcomeOwner is a separate base, which a static
    // cast cannot reach from the controller side.
    view()->addSubview(LoginView::create(std::static_pointer_cast<WelcomeOwner>(std::static_pointer_cast<HomeView>(shared_from_this()))));
}

void HomeView::reg()
{
    view()->addSubview(QuickReg::create(std::static_pointer_cast<WelcomeOwner>(std::static_pointer_cast<HomeView>(shared_from_this()))));
}

void HomeView::close()
{
    // Removal can drop the last outside reference, and onClosed is read after it.
    auto self = shared_from_this();
    if (auto w = ui::Window::keyWindow())
        w->endEditing();
    if (presentingViewController())
        dismissViewController(false);
    else
        view()->removeFromSuperview();
    // The callback is taken out of the member before it runs, so a second close() does not call it
    // again. A moved-from std::function has no defined content, hence the explicit reset.
    if (auto closed = std::move(onClosed)) {
        onClosed = nullptr;
        closed();
    }
}
