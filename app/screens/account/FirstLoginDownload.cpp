/*
 * Runs the first restore of an account's records for a screen and shows its progress. begin()
 * starts the spinner and, after a delay, loadingStart() launches the shared AccountRestore, whose
 * end reaches the screen as DownloadActivitiesFinish(). m_held keeps the screen, and with it this
 * object, alive meanwhile; finish() removes the views and gives that reference back.
 */
#include "app/screens/account/FirstLoginDownload.h"

#include "app/model/account/AccountRestore.h"
#include "app/screens/account/RestoreFailureAlert.h"
#include "app/model/core/AppStatus.h"
#include "app/model/server/Quovis.h"
#include "app/model/server/QuovisDelegate.h"

#include "platform/base/RunLoop.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cstdio>

void FirstLoginDownload::addIndicator(ui::View& parent)
{
    m_indi = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::Gray);
    m_indi->setCenter({ 160, 181 });
    m_indi->setHidden(true);
    parent.addSubview(m_indi);
    m_progress = ui::Label::create({ 20, 200, 280, 20 }, "");
    m_progress->setFont(ui::Font::systemFont(13));
    m_progress->setTextColor(ui::Color::gray());
    m_progress->setBackgroundColor(ui::Color::clear());
    m_progress->setTextAlignment(ui::TextAlignment::Center);
    // Stays hidden until the first progress report, whereas the spinner appears as soon as begin()
    // runs.
    m_progress->setHidden(true);
    parent.addSubview(m_progress);
}

std::string FirstLoginDownload::progressText(std::int64_t received, std::int64_t expected)
{
    char figure[32];
    // A known total gives a whole percentage, rounded down: 199 of 200 is 99%. Capping received at
    // expected keeps 250 of 200 at 100%. Without a total the amount is shown instead, so 1572864
    // bytes read as 1.5 MB.
    if (expected > 0)
        std::snprintf(figure, sizeof figure, "%d%%", static_cast<int>(std::min<std::int64_t>(received, expected) * 100 / expected));
    else
        std::snprintf(figure, sizeof figure, "已收到 %.1f MB", static_cast<double>(received) / (1024.0 * 1024.0));
    return std::string("正在取回记录… ") + figure;
}

void FirstLoginDownload::showIndicator(bool shown)
{
    if (!m_indi)
        return;
    if (!shown) {
        m_indi->stopAnimating();
        m_indi->setHidden(true);
        return;
    }
    // Views added after the spinner would cover it. The parent can be missing, because finish()
    // detaches the spinner but keeps m_indi.
    if (auto parent = m_indi->superview())
        parent->bringSubviewToFront(m_indi);
    m_indi->setHidden(false);
    m_indi->startAnimating();
}

void FirstLoginDownload::begin(const std::shared_ptr<QuovisDelegate>& screen)
{
    // m_held doubles as the running mark: a second call during a download is ignored, as is one
    // when none is needed.
    if (!m_needed || !screen || m_held)
        return;
    m_needed = false;
    showIndicator(true);
    m_held = screen;
    std::weak_ptr<QuovisDelegate> weak = screen;
    // The held screen owns this object: while it can be locked, `this` is alive.
    platform::RunLoop::main().after(delay, [weak, this] {
        if (auto held = weak.lock())
            loadingStart(held);
    });
}

void FirstLoginDownload::loadingStart(const std::shared_ptr<QuovisDelegate>& screen)
{
    auto status = AppStatus::singtonAppStatus();
    Quovis::Registration(status->UMail(), status->UToken());
    // Set again here so that a direct call, without begin(), holds the screen too.
    m_held = screen;
    std::weak_ptr<QuovisDelegate> weak = screen;
    // The restore reports a failure itself, with a button to try again.
    RestoreFailureAlert::install();
    // The listener sits in the shared restore object, so it takes the label weakly and doesn't
    // keep it alive.
    std::weak_ptr<ui::Label> line = m_progress;
    AccountRestore::shared()->setProgressListener([line](std::int64_t received, std::int64_t expected) {
        if (auto label = line.lock()) {
            label->setText(progressText(received, expected));
            label->setHidden(false);
            if (auto parent = label->superview())
                parent->bringSubviewToFront(label);
        }
    });
    AccountRestore::shared()->start(status->UMail(), [weak](bool complete) {
        if (auto held = weak.lock())
            held->DownloadActivitiesFinish(complete);
    });
}

std::shared_ptr<QuovisDelegate> FirstLoginDownload::finish()
{
    showIndicator(false);
    if (m_indi)
        m_indi->removeFromSuperview();
    if (m_progress)
        m_progress->removeFromSuperview();
    // Removes the listener from the shared object so that later progress no longer reaches this
    // label.
    AccountRestore::shared()->setProgressListener({});
    // Ownership moves to the caller and m_held becomes empty. The caller should keep the result
    // while it still uses the screen, as this may be the last reference.
    return std::move(m_held);
}

void FirstLoginDownload::applyStoredUser()
{
    AppStatus::singtonAppStatus()->setInt_BodyStatus(Quovis::UserType());
    Quovis::BeginReg();
}
