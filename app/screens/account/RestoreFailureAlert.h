#pragma once

#include "platform/ui/Alert.h"

#include <memory>
#include <string>

// What the person is told when the restore of an account's data did not complete: "提示" with
// the failure message, "稍后" and "重试", which tries again at once. One at a time: a failure
// while the alert is up shows no second one.
class RestoreFailureAlert : public ui::AlertDelegate, public std::enable_shared_from_this<RestoreFailureAlert> {
public:
    static constexpr int retryButton = 1;

    // Makes the restore report its failures here, for as long as the app runs.
    static void install();
    static std::string message();

    void show();
    void clickedButtonAtIndex(ui::Alert& alert, int index) override;

private:
    RestoreFailureAlert() = default;

    std::weak_ptr<ui::Alert> m_alert;
};
