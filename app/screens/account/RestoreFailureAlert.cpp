/*
 * Shows one alert when a restore reports a failure, and resumes the pending work if the person
 * picks retry. The weak m_alert tells whether an alert is still up.
 */
#include "app/screens/account/RestoreFailureAlert.h"

#include "app/model/account/AccountRestore.h"

void RestoreFailureAlert::install()
{
    // The static pointer keeps the listener alive as long as the app runs and gives weak_from_this
    // an owner; repeated installs reuse the same object.
    static const std::shared_ptr<RestoreFailureAlert> instance(new RestoreFailureAlert());
    AccountRestore::shared()->setFailureListener([] { instance->show(); });
}

std::string RestoreFailureAlert::message()
{
    return "未能从服务器取回您的宝宝记录、产检提醒和礼物愿望清单。在此之前，新的记录只保存在本机。";
}

void RestoreFailureAlert::show()
{
    if (m_alert.lock())
        return;
    auto alert = ui::Alert::create("提示", message(), weak_from_this(), "稍后", { "重试" });
    m_alert = alert;
    alert->show();
}

void RestoreFailureAlert::clickedButtonAtIndex(ui::Alert&, int index)
{
    // Cleared before the retry, so that a failure reported straight away can show a new alert.
    m_alert.reset();
    if (index == retryButton)
        AccountRestore::shared()->resumePending();
}
