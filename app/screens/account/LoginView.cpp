/*
 * Runs the login panel: it checks the two fields, makes the blocking login exchange and reports
 * the outcome in an alert. The alert's tag carries the control flow onward: only the result alert
 * with code 1 leads, on its dismissal, to the first-login download. When that download reports,
 * the panel closes the welcome screen and applies the stored user. The need for a download must be
 * recorded before the result alert is shown, since the alert's dismissal reads it.
 */
#include "app/screens/account/LoginView.h"

#include "app/screens/account/FormAlert.h"
#include "app/model/account/LoginExchange.h"
#include "app/model/core/AppStatus.h"
#include "app/model/server/Quovis.h"

#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

std::shared_ptr<LoginView> LoginView::create(std::weak_ptr<WelcomeOwner> owner)
{
    auto panel = std::shared_ptr<LoginView>(new LoginView(std::move(owner)));
    panel->build("Registering.png", { { 104, 123, 182, 30 }, { 104, 173, 182, 30 } }, emailTag, 250);
    panel->field(emailTag)->setKeyboardType(ui::KeyboardType::EmailAddress);
    panel->field(passwordTag)->setSecureTextEntry(true);
    panel->m_download.addIndicator(*panel);
    return panel;
}

LoginView::LoginView(std::weak_ptr<WelcomeOwner> owner)
    : WelcomePanel(std::move(owner))
{
}

void LoginView::buttonPressed(int tag)
{
    // closeWelcome() can release the panel while this method is still running.
    auto self = shared_from_this();
    if (tag == useButtonTag)
        closeWelcome();
    else if (tag == confirmButtonTag && LogincheckForm())
        FastLogin();
}

bool LoginView::LogincheckForm()
{
    using Rule = AccountForm::Rule;
    using Code = FormAlert::Code;
    // Missing input is reported while the keyboards are still up. Only a complete form drops them
    // and goes on to the space check, so a password such as "ab 12" passes the first call and
    // fails the second.
    std::optional<Code> failed = form().firstFailure({ { emailTag, Rule::Required, Code::Incomplete }, { passwordTag, Rule::Required, Code::Incomplete } });
    if (!failed) {
        form().dropKeyboards();
        failed = form().firstFailure({ { passwordTag, Rule::NoSpaces, Code::PasswordSpaces } });
    }
    // The login panel's alerts are all tagged 0, except the login result's.
    if (failed)
        showMessage(FormAlert::message(*failed));
    return !failed;
}

void LoginView::FastLogin()
{
    const std::string email = fieldText(emailTag);
    const std::string password = fieldText(passwordTag);
    // Guards a direct call, as the method is public and need not come through LogincheckForm().
    if (email.empty() || password.empty())
        return;
    // The request blocks the main thread for up to the time-out: the spinner shows, drawn
    // once, before it starts.
    showWaiting(true);
    if (auto window = ui::Window::keyWindow())
        window->displayNow();
    LoginExchange::Outcome outcome = LoginExchange::run(email, password);
    showWaiting(false);
    if (outcome.noAnswer) {
        // The fields keep what was typed, so the person can try again.
        showMessage("登录失败，请检查网络");
        return;
    }
    // Distinct from noAnswer: here the exchange ends with no alert at all.
    if (!outcome.answered)
        return;
    // An exchange without a document leaves the one from an earlier attempt in place.
    if (outcome.document)
        m_xml = outcome.document;
    if (outcome.storeFailed) {
        // The account server knows the user, but this device could not keep them.
        showMessage(storeFailedMessage(outcome.storeProblem));
        return;
    }
    // The flag is only ever raised here; a repeated login that inserts nobody does not lower it.
    // FirstLoginDownload clears it when the download begins.
    if (outcome.insertedUser)
        m_download.setNeeded(true);
    showLoginAlert(outcome.code);
}

void LoginView::showWaiting(bool waiting)
{
    m_download.showIndicator(waiting);
}

std::string LoginView::storeFailedMessage(DatabaseProblem problem)
{
    return LoginExchange::storeFailedMessage(problem);
}

void LoginView::showLoginAlert(int code)
{
    // The code doubles as the tag, so code 1 is what clickedButtonAtIndex() recognises as success.
    showMessage(LoginExchange::resultMessage(code), code);
}

void LoginView::showMessage(const std::string& message, int tag)
{
    FormAlert::showMessage(message, tag, alertDelegate());
}

std::shared_ptr<QuovisDelegate> LoginView::asDownloadDelegate()
{
    // The aliasing constructor shares ownership with the panel but points at its QuovisDelegate
    // base. Holding the result therefore keeps the whole panel alive, which the download relies
    // on.
    return std::shared_ptr<QuovisDelegate>(shared_from_this(), static_cast<QuovisDelegate*>(this));
}

void LoginView::clickedButtonAtIndex(ui::Alert& alert, int)
{
    // The form, network and storage alerts carry tag 0 and end here without effect. With tag 1,
    // begin() itself decides whether a download is needed.
    if (alert.tag() == 1)
        m_download.begin(asDownloadDelegate());
}

void LoginView::loadingStart()
{
    m_download.loadingStart(asDownloadDelegate());
}

void LoginView::DownloadActivitiesFinish(bool finished)
{
    // The download's outcome does not matter: the user is stored either way.
    platform::Log::info(std::string("login: the record download ended ") + (finished ? "with" : "without") + " success");
    // Takes over the hold that kept the panel alive during the download. The local must last to
    // the end of the method, because closeWelcome() may remove the panel from its last other
    // owner.
    auto self = m_download.finish();
    platform::NotificationCenter::defaultCenter().post("ChangStr");
    closeWelcome();
    // Static, so it depends on nothing of the panel that was just closed.
    FirstLoginDownload::applyStoredUser();
}
