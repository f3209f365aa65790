/*
 * Keeps the reminder's switch and quiet hours in the user defaults and works out its next ring.
 * The estimate is made anew from the stored feedings on each call, so nothing is cached here and a
 * changed record or setting counts at the next call.
 */
#include "app/model/records/store/FeedReminder.h"

#include "app/model/core/Database.h"
#include "app/model/records/RecordTime.h"
#include "app/model/records/store/QuickLogOperations.h"

#include "platform/base/UserDefaults.h"

namespace {

int minutesOr(const std::string& key, int fallback)
{
    // A text that does not parse as a time gives the fallback.
    return RecordTime::parseTime(platform::UserDefaults::standard().stringForKey(key)).value_or(fallback);
}

}

bool FeedReminder::isOn()
{
    return platform::UserDefaults::standard().boolForKey(onKey);
}

void FeedReminder::setOn(bool on)
{
    platform::UserDefaults::standard().setBool(onKey, on);
}

NextFeed::QuietHours FeedReminder::quietHours()
{
    const NextFeed::QuietHours fallback;
    // Each end falls back separately.
    return { minutesOr(quietFromKey, fallback.from), minutesOr(quietUntilKey, fallback.until) };
}

std::optional<FeedReminder::Ring> FeedReminder::next(double now)
{
    // Asked first, so a switched-off reminder opens no database.
    if (!isOn())
        return std::nullopt;
    const auto estimate = NextFeed::estimate(QuickLogOperations::recentFeedings(Database::open(Track_SqliteObject::mySql().path()), now), now);
    if (!estimate)
        return std::nullopt;
    const auto at = NextFeed::reminderAt(*estimate, quietHours(), now);
    if (!at)
        return std::nullopt;
    return Ring { *at, NextFeed::text(*estimate, now) };
}
