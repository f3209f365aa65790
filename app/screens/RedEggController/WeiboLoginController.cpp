/*
 * Shows a login form and turns the engine's answer into one delegate call or a message on the
 * form. Both allow() and refuse() pass their engine call through waitingFor(), which blocks until
 * there is a result, and then give that result to report(). cancel() goes straight to the delegate
 * without touching the engine. The delegate is held weakly, so a vanished owner means that the
 * result is dropped.
 */
#include "app/screens/RedEggController/WeiboLoginController.h"

#include "platform/services/WeiboClient.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

std::shared_ptr<WeiboLoginController> WeiboLoginController::create(std::shared_ptr<platform::WeiboClient> engine, std::weak_ptr<WeiboLoginDelegate> delegate)
{
    auto form = std::shared_ptr<WeiboLoginController>(new WeiboLoginController());
    form->m_engine = std::move(engine);
    form->m_delegate = std::move(delegate);
    form->setTitle("新浪微博");
    auto cancel = ui::Button::create({ 0, 0, 44, 24 }, ui::ButtonType::RoundedRect);
    cancel->setTitle("取消");
    cancel->onTap = ui::weakAction(form, &WeiboLoginController::cancel);
    form->navigationItem().setLeftView(cancel);
    return form;
}

void WeiboLoginController::loadView()
{
    setView(ui::View::create({ 0, 0, ui::Window::width, ui::Window::height - ui::Window::statusBarHeight - 44 }));
    auto root = view();
    root->setBackgroundColor(ui::Color::white());
    auto self = std::static_pointer_cast<WeiboLoginController>(shared_from_this());

    auto intro = ui::Label::create({ 20, 16, 280, 40 }, "登录新浪微博，授权应用发布诞生通知。");
    intro->setNumberOfLines(2);
    intro->setFont(ui::Font::systemFont(14));
    root->addSubview(intro);

    auto row = [&](double y, const char* caption, int tag) {
        root->addSubview(ui::Label::create({ 20, y, 60, 30 }, caption));
        auto field = ui::TextField::create({ 80, y, 220, 30 });
        field->setTag(tag);
        field->setBackgroundColor(ui::Color { 0.96, 0.96, 0.96, 1 });
        // The field owns this closure, so a strong capture would make the field keep itself alive.
        std::weak_ptr<ui::TextField> weakField = field;
        field->onReturn = [weakField]() {
            if (auto f = weakField.lock())
                f->resignFirstResponder();
            return true;
        };
        root->addSubview(field);
        return field;
    };
    m_account = row(70, "帐号", accountTag);
    m_account->setKeyboardType(ui::KeyboardType::EmailAddress);
    m_password = row(110, "密码", passwordTag);
    m_password->setSecureTextEntry(true);

    m_message = ui::Label::create({ 20, 196, 280, 24 });
    m_message->setTextColor(ui::Color { 0.8, 0.1, 0.1, 1 });
    m_message->setFont(ui::Font::systemFont(13));
    root->addSubview(m_message);

    m_spinner = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::Gray);
    m_spinner->setCenter({ 160, 250 });
    root->addSubview(m_spinner);

    // Captures by reference are enough here and in row: both helpers run only while loadView()
    // does. The closures that outlive it take their own copies.
    auto button = [&](double x, const char* title, int tag, void (WeiboLoginController::*action)()) {
        auto b = ui::Button::create({ x, 150, 120, 36 }, ui::ButtonType::RoundedRect);
        b->setTitle(title);
        b->setTag(tag);
        b->onTap = ui::weakAction(self, action);
        root->addSubview(b);
    };
    button(30, "授权", allowTag, &WeiboLoginController::allow);
    button(170, "拒绝", denyTag, &WeiboLoginController::refuse);
}

void WeiboLoginController::allow()
{
    // Called for its effect: the fields, message and spinner exist only once loadView() has run,
    // and this method can be called before the form is shown.
    view();
    m_account->resignFirstResponder();
    m_password->resignFirstResponder();
    // Either text being empty ends the attempt here, before the spinner starts or the engine is
    // asked.
    if (m_account->text().empty() || m_password->text().empty()) {
        m_message->setText("请输入帐号和密码");
        return;
    }
    report(waitingFor([&] { return m_engine->logIn(m_account->text(), m_password->text()); }));
}

void WeiboLoginController::refuse()
{
    view();
    report(waitingFor([&] { return m_engine->deny(); }));
}

// Runs the call on the spot and returns its result, so callers may capture locals and members by
// reference. The order matters: the old message is cleared and the spinner started before
// displayNow(), because nothing else is drawn while call() holds the main thread.
template <typename Call>
platform::WeiboClient::LoginResult WeiboLoginController::waitingFor(Call call)
{
    m_message->setText("");
    m_spinner->startAnimating();
    if (auto window = ui::Window::keyWindow())
        window->displayNow();
    auto result = call();
    m_spinner->stopAnimating();
    return result;
}

void WeiboLoginController::cancel()
{
    // The delegate may let go of the form while handling this; the local reference keeps it alive
    // until the method ends.
    auto self = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->weiboLoginCancelled();
}

void WeiboLoginController::report(const platform::WeiboClient::LoginResult& result)
{
    // Keeps the form alive through the switch, since a delegate that closes it may drop the last
    // other reference.
    auto self = shared_from_this();
    auto delegate = m_delegate.lock();
    switch (result.outcome) {
    case platform::WeiboClient::LoginOutcome::Authorized:
        // Cleared before the delegate hears of the success, so the password is already gone from
        // the field if the form stays around.
        m_password->setText("");
        if (delegate)
            delegate->weiboLoginAuthenticated(m_engine->userName());
        break;
    // The one outcome the delegate isn't told of: the form stays up with the account kept, and
    // only the password has to be typed again.
    case platform::WeiboClient::LoginOutcome::AskAgain:
        m_password->setText("");
        m_message->setText(result.message);
        break;
    case platform::WeiboClient::LoginOutcome::Denied:
        if (delegate)
            delegate->weiboLoginDenied();
        break;
    // The message goes to the delegate and isn't shown on the form, as this outcome ends the
    // login.
    case platform::WeiboClient::LoginOutcome::Failed:
        if (delegate)
            delegate->weiboLoginFailed(result.message);
        break;
    }
}
