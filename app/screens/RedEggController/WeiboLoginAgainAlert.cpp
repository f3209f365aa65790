/*
 * show() ties the delegate to itself through m_self, and the first click unties it.
 */
#include "app/screens/RedEggController/WeiboLoginAgainAlert.h"

void WeiboLoginAgainAlert::show(const std::string& message, std::function<void()> shareAgain)
{
    std::shared_ptr<WeiboLoginAgainAlert> offer(new WeiboLoginAgainAlert());
    offer->m_shareAgain = std::move(shareAgain);
    offer->m_self = offer;
    ui::Alert::create("新浪微博", message, offer, "取消", { "重新登录" })->show();
}

void WeiboLoginAgainAlert::clickedButtonAtIndex(ui::Alert&, int index)
{
    // Emptying m_self ends the self-ownership; the local keeps the object and m_shareAgain alive
    // until the call returns.
    const std::shared_ptr<WeiboLoginAgainAlert> self = std::move(m_self);
    if (index == loginAgainButton && m_shareAgain)
        m_shareAgain();
}
