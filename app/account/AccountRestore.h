#pragma once

#include "app/server/QuovisDelegate.h"

#include "platform/ui/Alert.h"

#include <functional>
#include <memory>
#include <string>

// The fetch of an account's records, check-up profile and wish list after its first login on
// this device, until it has stored all of them (RestorePending). The login starts it; the
// launch and each return to the app start it again while it is pending. One runs at a time.
// When a try fails the user is told, with a button to try again at once; otherwise the next
// launch or activation tries again. After a complete restore the rows that waited are sent.
class AccountRestore : public QuovisDelegate, public ui::AlertDelegate, public std::enable_shared_from_this<AccountRestore> {
public:
    static constexpr int retryButton = 1;

    static std::shared_ptr<AccountRestore> shared();

    // Starts the restore of `userId` unless one is running; `finished` hears once, on the main
    // thread, whether the restore is complete (also when it joined the one running).
    void start(const std::string& userId, std::function<void(bool complete)> finished = {});
    // Starts the restore that is pending, if any.
    void resumePending();
    bool isRunning() const { return m_running; }

    // The failure alert's message.
    static std::string failureMessage();

    void DownloadActivitiesFinish(bool finished) override;
    void clickedButtonAtIndex(ui::Alert& alert, int index) override;

private:
    AccountRestore() = default;
    void showFailure();

    bool m_running = false;
    std::string m_userId;
    std::vector<std::function<void(bool)>> m_waiting;
    std::weak_ptr<ui::Alert> m_failureAlert;
};
