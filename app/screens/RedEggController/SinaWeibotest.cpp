/*
 * Runs one Weibo share from login to post. viewDidLoad() creates the client and schedules
 * loadTimeline(), which ends the share, opens the login form or posts through the composer; a
 * successful login calls loadTimeline() again. The screen also serves as the client's
 * authorization cache, backed by the keychain, and as the delegate of both the composer and the
 * login form.
 */
#include "app/screens/RedEggController/SinaWeibotest.h"

#include "app/screens/RedEggController/ComposeViewController.h"
#include "app/screens/RedEggController/WeiboLoginController.h"
#include "app/model/core/Settings.h"
#include "app/screens/kit/BarLook.h"

#include "platform/base/Keychain.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

void showWeiboAlert(const std::string& title, const std::string& message)
{
    ui::Alert::create(title, message, {}, "确定")->show();
}

}

std::shared_ptr<SinaWeibotest> SinaWeibotest::create()
{
    // The client's failures reach the person as alerts.
    platform::WeiboClient::setAlertSink(showWeiboAlert);
    auto screen = std::shared_ptr<SinaWeibotest>(new SinaWeibotest());
    screen->setTitle("新浪微博");
    screen->m_composer = ComposeViewController::create();
    screen->m_composer->view()->setFrame({ 0, 0, 320, 480 });
    // This pointer shares ownership with the screen but points at its LogOutDelegate base. The
    // composer keeps it weakly, so screen and composer do not hold each other alive.
    screen->m_composer->setDele(std::shared_ptr<LogOutDelegate>(screen, static_cast<LogOutDelegate*>(screen.get())));
    return screen;
}

// The values are only parked in the composer. They have to arrive before loadTimeline() runs,
// because its insert() call copies them into the draft.
void SinaWeibotest::transformPicWithImg(const std::shared_ptr<platform::Image>& image, const std::string& content)
{
    m_composer->transformPic(image);
    m_composer->transformText(content);
}

void SinaWeibotest::viewDidLoad()
{
    view()->setBackgroundColor(ui::Color { 0.5, 0.5, 0.5, 1 });
    view()->addSubview(m_composer->view());
    if (!_engine) {
        const Settings& settings = Settings::shared();
        _engine = platform::WeiboClient::create(settings.weiboApiHost(), settings.weiboConsumerKey(), settings.weiboConsumerSecret(),
            std::shared_ptr<platform::WeiboAuthorizationCache>(shared_from_this(), static_cast<platform::WeiboAuthorizationCache*>(this)));
    }
    // Held weakly, so the timer does not keep a screen alive that was closed during the delay.
    std::weak_ptr<SinaWeibotest> weak = std::static_pointer_cast<SinaWeibotest>(shared_from_this());
    platform::RunLoop::main().after(loadDelay, [weak] {
        if (auto self = weak.lock())
            self->loadTimeline();
    });
}

void SinaWeibotest::loadTimeline()
{
    if (!_engine->hasConsumer()) {
        // Nothing is sent without the app's key and secret.
        platform::Log::info("weibo: no consumer key or secret is set");
        showWeiboAlert("新浪微博", "未设置新浪微博的应用密钥，无法分享。");
        goBack();
        return;
    }
    if (!_engine->isAuthorized()) {
        const auto ready = _engine->prepareLogin();
        // A failed preparation ends the share with the client's message, before a form is
        // presented.
        if (ready.outcome != platform::WeiboClient::LoginOutcome::Authorized) {
            weiboLoginFailed(ready.message);
            return;
        }
        presentLogin();
        return;
    }
    // The order matters: postNewStatus() takes its client from WeiboClient::current() and quietly
    // returns without one, and newTweet() must precede insert() because it replaces the draft. The
    // sign-out and the return to the previous screen do not wait for the answer.
    platform::WeiboClient::setCurrent(_engine);
    m_composer->newTweet();
    m_composer->insert();
    m_composer->postNewStatus();
    logoutWeibo();
    goBack();
}

void SinaWeibotest::logoutWeibo()
{
    _engine->signOut();
}

void SinaWeibotest::presentLogin()
{
    auto form = WeiboLoginController::create(_engine,
        std::shared_ptr<WeiboLoginDelegate>(shared_from_this(), static_cast<WeiboLoginDelegate*>(this)));
    auto stack = ui::NavigationController::create(form);
    BarLook::apply(*stack->navigationBar());
    presentViewController(stack, true);
}

void SinaWeibotest::closeLogin()
{
    // The check lets the failure path run when no form was ever presented.
    if (presentedViewController())
        dismissViewController(true);
}

void SinaWeibotest::weiboLoginAuthenticated(const std::string&)
{
    closeLogin();
    loadTimeline();
}

void SinaWeibotest::weiboLoginCancelled()
{
    closeLogin();
    goBack();
}

void SinaWeibotest::weiboLoginDenied()
{
    // Only a refusal at the authorize page offers the login again.
    closeLogin();
    presentLogin();
}

// Reached from the login form and also straight from loadTimeline().
void SinaWeibotest::weiboLoginFailed(const std::string& message)
{
    closeLogin();
    showWeiboAlert("新浪微博", message);
    goBack();
}

void SinaWeibotest::goBack()
{
    // Popping can drop the last other reference to this screen; the local pointer keeps it alive
    // until the method returns.
    auto self = shared_from_this();
    if (auto nav = navigationController())
        nav->popViewController(true);
}

// The user name is ignored: there is a single keychain entry, and a new login overwrites the one
// before.
void SinaWeibotest::storeAuthorization(const std::string&, const std::string& text)
{
    platform::Keychain::set(keychainName, text);
}

std::string SinaWeibotest::fetchAuthorization(const std::string&)
{
    // A missing entry is reported as empty text.
    return platform::Keychain::get(keychainName).value_or("");
}

void SinaWeibotest::removeAuthorization(const std::string&)
{
    platform::Keychain::remove(keychainName);
}
