/*
 * Keeps one pending entry for the whole program, and reschedule() replaces it: the old timer is
 * cancelled before FeedReminder is asked for the next moment.
 */
#include "app/screens/quicklog/FeedReminderAlarm.h"

#include "app/model/records/store/FeedReminder.h"

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Alert.h"

#include <optional>

namespace {

struct Pending {
    platform::RunLoop::TimerId timer = 0;
    double at = -1;
};

Pending& pending()
{
    static Pending state;
    return state;
}

}

void FeedReminderAlarm::reschedule()
{
    Pending& state = pending();
    if (state.timer)
        platform::RunLoop::main().cancel(state.timer);
    // Cleared before the early return below, so pendingAt() gives -1 when nothing is due.
    state = {};
    const double now = platform::Clock::shared()->now();
    const auto ring = FeedReminder::next(now);
    if (!ring)
        return;
    state.at = ring->at;
    state.timer = platform::RunLoop::main().after(ring->at - now, [text = ring->text] {
        // The timer has fired, so a later reschedule() must not cancel its id.
        pending() = {};
        auto alert = ui::Alert::create(title, text, {}, "好");
        alert->setTag(alertTag);
        alert->show();
    });
}

double FeedReminderAlarm::pendingAt()
{
    return pending().at;
}
