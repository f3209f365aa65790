/*
 * Runs one restore at a time and answers the callers that asked for it. start() queues the
 * caller's callback and makes this object the download's delegate; DownloadActivitiesFinish then
 * sends the waiting rows or shows the failure alert, and runs the queue. The alert's retry button
 * leads back to start() through resumePending().
 */
#include "app/account/AccountRestore.h"

#include "app/core/Database.h"
#include "app/core/RestorePending.h"
#include "app/server/Quovis.h"

#include "platform/base/Log.h"

std::shared_ptr<AccountRestore> AccountRestore::shared()
{
    static const std::shared_ptr<AccountRestore> instance(new AccountRestore());
    return instance;
}

std::string AccountRestore::failureMessage()
{
    return "未能从服务器取回您的宝宝记录、产检提醒和礼物愿望清单。在此之前，新的记录只保存在本机。";
}

void AccountRestore::start(const std::string& userId, std::function<void(bool)> finished)
{
    if (finished)
        m_waiting.push_back(std::move(finished));
    if (m_running)
        return;
    auto download = Quovis::StartDownload(userId);
    // m_userId is still empty here, so the call below reports an incomplete restore, and
    // `finished` runs before start() returns.
    if (!download) {
        DownloadActivitiesFinish(false);
        return;
    }
    m_running = true;
    m_userId = userId;
    platform::Log::info("restore: fetching the account's data");
    download->setDelegate(std::static_pointer_cast<QuovisDelegate>(shared_from_this()));
}

void AccountRestore::resumePending()
{
    if (m_running)
        return;
    const std::string userId = RestorePending::pendingAccount();
    if (!userId.empty())
        start(userId);
}

// The reported flag is ignored and the database decides: complete means that it opens, an account
// was being fetched and that account's pending mark is gone.
void AccountRestore::DownloadActivitiesFinish(bool)
{
    m_running = false;
    bool complete = false;
    {
        SqliteDatabase db = Database::open();
        complete = db.isOpen() && !m_userId.empty() && !RestorePending::isPending(db, m_userId);
    }
    m_userId.clear();
    // Taken out first, so that a callback calling start() again joins a new queue and not the one
    // being run.
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    if (complete) {
        // Rows added while the restore was pending were held back; they may go now.
        Quovis::UploadData();
    } else {
        platform::Log::info("restore: not complete; it is tried again at the next launch or activation");
        showFailure();
    }
    for (auto& finished : waiting)
        finished(complete);
}

void AccountRestore::showFailure()
{
    if (m_failureAlert.lock())
        return;
    auto alert = ui::Alert::create("提示", failureMessage(), weak_from_this(), "稍后", { "重试" });
    m_failureAlert = alert;
    alert->show();
}

void AccountRestore::clickedButtonAtIndex(ui::Alert&, int index)
{
    // Forgotten before the retry, which can fail at once: showFailure() shows nothing while it
    // still finds an earlier alert.
    m_failureAlert.reset();
    if (index == retryButton)
        resumePending();
}
