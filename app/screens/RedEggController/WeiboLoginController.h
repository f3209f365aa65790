#pragma once

#include "app/screens/RedEggController/WeiboLoginDelegate.h"

#include "platform/services/WeiboClient.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class ActivityIndicator;
class Label;
class TextField;
}

// The Weibo login form: account and password for the authorize page, "授权" to allow the app,
// "拒绝" to refuse it, "取消" (left of the bar) to leave without asking the server. A refused
// password keeps the form up with the server's message.
class WeiboLoginController : public ui::ViewController {
public:
    static constexpr int accountTag = 501;
    static constexpr int passwordTag = 502;
    static constexpr int allowTag = 503;
    static constexpr int denyTag = 504;

    static std::shared_ptr<WeiboLoginController> create(std::shared_ptr<platform::WeiboClient> engine, std::weak_ptr<WeiboLoginDelegate> delegate);

    void allow();
    void refuse();
    void cancel();
    const std::shared_ptr<ui::Label>& messageLabel() const { return m_message; }
    const std::shared_ptr<ui::ActivityIndicator>& spinner() const { return m_spinner; }

    void loadView() override;
    std::string className() const override { return "WeiboLoginController"; }

private:
    WeiboLoginController() = default;
    // The login's calls block the main thread: the spinner is drawn once before they start.
    template <typename Call>
    platform::WeiboClient::LoginResult waitingFor(Call call);
    void report(const platform::WeiboClient::LoginResult& result);

    std::shared_ptr<platform::WeiboClient> m_engine;
    std::weak_ptr<WeiboLoginDelegate> m_delegate;
    std::shared_ptr<ui::TextField> m_account;
    std::shared_ptr<ui::TextField> m_password;
    std::shared_ptr<ui::Label> m_message;
    std::shared_ptr<ui::ActivityIndicator> m_spinner;
};
