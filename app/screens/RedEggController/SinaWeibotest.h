#pragma once

#include "app/screens/RedEggController/LogOutDelegate.h"
#include "app/screens/RedEggController/WeiboLoginDelegate.h"

#include "platform/services/WeiboClient.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class ComposeViewController;

namespace platform {
class Image;
}

// The Weibo share of the red egg: one shot. 0.2 s after it shows, it asks for the login
// when no authorization is cached, then posts the announcement's picture and text, signs out
// and goes back. The authorization text lives in the credential store under "authData".
class SinaWeibotest : public ui::ViewController,
                      public platform::WeiboAuthorizationCache,
                      public LogOutDelegate,
                      public WeiboLoginDelegate {
public:
    static constexpr const char* keychainName = "authData";
    static constexpr double loadDelay = 0.2;

    static std::shared_ptr<SinaWeibotest> create();

    void transformPicWithImg(const std::shared_ptr<platform::Image>& image, const std::string& content);
    void loadTimeline();
    void logoutWeibo() override;

    void weiboLoginAuthenticated(const std::string& userName) override;
    void weiboLoginCancelled() override;
    void weiboLoginDenied() override;
    void weiboLoginFailed(const std::string& message) override;

    void storeAuthorization(const std::string& userName, const std::string& text) override;
    std::string fetchAuthorization(const std::string& userName) override;
    void removeAuthorization(const std::string& userName) override;

    const std::shared_ptr<platform::WeiboClient>& engine() const { return _engine; }
    const std::shared_ptr<ComposeViewController>& m_ccView() const { return m_composer; }

    void viewDidLoad() override;
    std::string className() const override { return "SinaWeibotest"; }

private:
    SinaWeibotest() = default;
    void presentLogin();
    void closeLogin();
    void goBack();

    std::shared_ptr<platform::WeiboClient> _engine;
    std::shared_ptr<ComposeViewController> m_composer;
};
