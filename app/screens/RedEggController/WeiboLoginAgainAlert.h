#pragma once

#include "platform/ui/Alert.h"

#include <functional>
#include <memory>
#include <string>

// A Weibo share refused for its login: "新浪微博" with the message, "取消" and "重新登录",
// which runs the share again (and so asks for the login). The alert keeps itself until a
// button is pressed; the share it runs holds its screen weakly.
class WeiboLoginAgainAlert : public ui::AlertDelegate, public std::enable_shared_from_this<WeiboLoginAgainAlert> {
public:
    static constexpr int loginAgainButton = 1;

    static void show(const std::string& message, std::function<void()> shareAgain);
    void clickedButtonAtIndex(ui::Alert& alert, int index) override;

private:
    WeiboLoginAgainAlert() = default;

    std::function<void()> m_shareAgain;
    std::shared_ptr<WeiboLoginAgainAlert> m_self;
};
