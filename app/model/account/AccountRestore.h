#pragma once

#include "app/model/server/Quovis.h"
#include "app/model/server/QuovisDelegate.h"

#include <functional>
#include <memory>
#include <string>

// The fetch of an account's records, check-up profile and wish list after its first login on
// this device, until it has stored all of them (RestorePending). The login starts it; the
// launch and each return to the app start it again while it is pending. One runs at a time.
// A try that fails is reported to the failure listener the app installs (which offers to try
// again at once); otherwise the next launch or activation tries again. After a complete
// restore the rows that waited are sent. Nothing here shows anything.
class AccountRestore : public QuovisDelegate, public std::enable_shared_from_this<AccountRestore> {
public:
    static std::shared_ptr<AccountRestore> shared();

    // Told, on the main thread, of every try that ended incomplete.
    void setFailureListener(std::function<void()> listener) { m_failureListener = std::move(listener); }
    // Told, on the main thread, how much of the records has arrived (Quovis::Progress), while
    // a restore runs; none clears it.
    void setProgressListener(Quovis::Progress listener) { m_progressListener = std::move(listener); }

    // Starts the restore of `userId` unless one is running; `finished` hears once, on the main
    // thread, whether the restore is complete (also when it joined the one running).
    void start(const std::string& userId, std::function<void(bool complete)> finished = {});
    // Starts the restore that is pending, if any.
    void resumePending();
    bool isRunning() const { return m_running; }

    void DownloadActivitiesFinish(bool finished) override;

private:
    AccountRestore() = default;

    bool m_running = false;
    std::string m_userId;
    std::vector<std::function<void(bool)>> m_waiting;
    std::function<void()> m_failureListener;
    Quovis::Progress m_progressListener;
};
