#include "app/model/account/AccountRestore.h"

#include "app/model/core/Database.h"
#include "app/model/core/RestorePending.h"
#include "app/model/server/Quovis.h"
#include "app/model/server/RecordSync.h"

#include "platform/base/Log.h"

std::shared_ptr<AccountRestore> AccountRestore::shared()
{
    static const std::shared_ptr<AccountRestore> instance(new AccountRestore());
    return instance;
}

void AccountRestore::start(const std::string& userId, std::function<void(bool)> finished)
{
    if (finished)
        m_waiting.push_back(std::move(finished));
    if (m_running)
        return;
    auto download = Quovis::StartDownload(userId);
    if (!download) {
        DownloadActivitiesFinish(false);
        return;
    }
    m_running = true;
    m_userId = userId;
    platform::Log::info("restore: fetching the account's data");
    download->setDelegate(std::static_pointer_cast<QuovisDelegate>(shared_from_this()));
    std::weak_ptr<AccountRestore> weak = shared_from_this();
    download->setProgress([weak](std::int64_t received, std::int64_t expected) {
        if (auto self = weak.lock(); self && self->m_progressListener)
            self->m_progressListener(received, expected);
    });
}

void AccountRestore::resumePending()
{
    if (m_running)
        return;
    const std::string userId = RestorePending::pendingAccount();
    if (!userId.empty())
        start(userId);
}

void AccountRestore::DownloadActivitiesFinish(bool)
{
    m_running = false;
    bool complete = false;
    {
        SqliteDatabase db = Database::open();
        complete = db.isOpen() && !m_userId.empty() && !RestorePending::isPending(db, m_userId);
    }
    m_userId.clear();
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    if (complete) {
        // Rows added while the restore was pending were held back; they may go now. The first
        // read brings the records' keys and the server's marker.
        Quovis::UploadData();
        RecordSync::shared().request();
    } else {
        platform::Log::info("restore: not complete; it is tried again at the next launch or activation");
        if (m_failureListener)
            m_failureListener();
    }
    for (auto& finished : waiting)
        finished(complete);
}
