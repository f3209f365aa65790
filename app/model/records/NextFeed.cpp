/*
 * Predicts the next feeding from the median gap between recent ones, words it for display and
 * decides whether a reminder is due. text() and reminderAt() both work from the Estimate that
 * estimate() returns.
 */
#include "app/model/records/NextFeed.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"

#include <algorithm>
#include <cstdio>

std::optional<NextFeed::Estimate> NextFeed::estimate(std::vector<double> feedings, double now)
{
    std::erase_if(feedings, [now](double t) { return t > now || t < now - window; });
    // Counted after the filter, so at least two gaps exist and the median below never indexes an
    // empty list.
    if (static_cast<int>(feedings.size()) < fewestFeedings)
        return std::nullopt;
    std::sort(feedings.begin(), feedings.end());
    std::vector<double> gaps;
    for (std::size_t i = 1; i < feedings.size(); ++i)
        gaps.push_back(feedings[i] - feedings[i - 1]);
    std::sort(gaps.begin(), gaps.end());
    const std::size_t m = gaps.size() / 2;
    // Gaps of 2, 3 and 4 hours give 3; gaps of 2, 3, 4 and 5 give 3.5.
    const double median = gaps.size() % 2 ? gaps[m] : (gaps[m - 1] + gaps[m]) / 2;
    return Estimate { feedings.back() + median, static_cast<int>(feedings.size()) };
}

std::string NextFeed::text(const Estimate& estimate, double now)
{
    // Shown to the minute: a half minute of a median rounds down with the clock.
    const platform::LocalTime t = platform::Clock::toLocal(estimate.at);
    char out[64];
    std::snprintf(out, sizeof out, "下次喂奶约 %02d:%02d%s · 根据最近%d次", t.hour, t.minute, estimate.at < now ? "（已过）" : "", estimate.feedings);
    return out;
}

bool NextFeed::QuietHours::contains(int minuteOfDay) const
{
    // Without this, equal ends would reach the last line and make every minute quiet.
    if (from == until)
        return false;
    if (from < until)
        return minuteOfDay >= from && minuteOfDay < until;
    // From 22:00 until 07:00, 23:30 and 06:59 are quiet and 07:00 is not.
    return minuteOfDay >= from || minuteOfDay < until;
}

std::optional<double> NextFeed::reminderAt(const Estimate& estimate, const QuietHours& quiet, double now)
{
    if (estimate.at <= now)
        return std::nullopt;
    const platform::LocalTime t = platform::Clock::toLocal(estimate.at);
    // A reminder in quiet hours is dropped, not moved to their end.
    if (quiet.contains(t.hour * 60 + t.minute))
        return std::nullopt;
    return estimate.at;
}
