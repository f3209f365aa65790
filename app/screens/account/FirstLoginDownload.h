#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QuovisDelegate;

namespace ui {
class ActivityIndicator;
class Label;
class View;
}

// The first login's fetch of the user's records, check-up profile and wish list, as the login
// panel and the settings screen run it once the success alert is dismissed: the grey
// indicator shown, the device token registered and the download started half a second later,
// and the screen kept alive until the download has reported to it, so that leaving the screen
// meanwhile never loses the end (the registration level and the push registration follow the
// stored user). A member of the screen it serves; the screen is the download's delegate.
class FirstLoginDownload {
public:
    static constexpr double delay = 0.5;

    // The indicator (grey, centred at (160, 181), hidden), added to `parent`, and under it the
    // line that tells how far a large restore is (hidden until the records start to arrive).
    void addIndicator(ui::View& parent);
    const std::shared_ptr<ui::ActivityIndicator>& indicator() const { return m_indi; }
    const std::shared_ptr<ui::Label>& progressLabel() const { return m_progress; }
    // "正在取回记录… 45%" when the answer's length is known, else the megabytes received.
    static std::string progressText(std::int64_t received, std::int64_t expected);
    // Shows the indicator in front of the screen's other views and spins it, or stops and
    // hides it (also while a blocking login exchange waits).
    void showIndicator(bool shown);

    // Set by a login exchange that stored the user on an empty device.
    bool needed() const { return m_needed; }
    void setNeeded(bool needed) { m_needed = needed; }

    // After the success alert: when the download is needed, shows the indicator in front and
    // runs loadingStart() after the delay, holding `screen` until the download reports.
    // The need is cleared here, so that a later login on the same screen does not fetch
    // again over what the user changed on the device since.
    void begin(const std::shared_ptr<QuovisDelegate>& screen);
    // Registers the device token and starts the account's restore (AccountRestore, which
    // tells of a failure itself and offers a retry), holding `screen` until the restore
    // reports to its DownloadActivitiesFinish.
    void loadingStart(const std::shared_ptr<QuovisDelegate>& screen);
    // The download reported: takes the indicator away and gives up the hold on the screen,
    // returned so that the screen lives to the end of its own callback.
    [[nodiscard]] std::shared_ptr<QuovisDelegate> finish();
    // What follows every first login: the registration level from the stored user, and the
    // push registration as the stored switch says.
    static void applyStoredUser();

    bool isRunning() const { return m_held != nullptr; }

private:
    std::shared_ptr<ui::ActivityIndicator> m_indi;
    std::shared_ptr<ui::Label> m_progress;
    bool m_needed = false;
    std::shared_ptr<QuovisDelegate> m_held;
};
