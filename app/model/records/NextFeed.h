#pragma once

#include <optional>
#include <string>
#include <vector>

// When the next feeding is likely: the median of the intervals between the feedings of the
// last 24 hours, counted on from the latest one. Pure; times are epoch seconds.
class NextFeed {
public:
    static constexpr double window = 24 * 3600;
    static constexpr int fewestFeedings = 3;

    struct Estimate {
        double at = 0;     // epoch seconds
        int feedings = 0;  // how many feedings it rests on
    };

    // None with fewer than three feedings in the 24 hours up to `now` (later ones are
    // ignored, equal times count once each).
    static std::optional<Estimate> estimate(std::vector<double> feedings, double now);

    // "下次喂奶约 14:20 · 根据最近5次"; "下次喂奶约 14:20（已过） · ..." once it is before `now`.
    static std::string text(const Estimate& estimate, double now);

    // Quiet hours from one minute of the day to another (minutes since midnight); `from`
    // after `until` runs over midnight, equal means none.
    struct QuietHours {
        int from = 22 * 60;
        int until = 7 * 60;
        bool contains(int minuteOfDay) const;
    };

    // When the reminder of an estimate fires: at the estimate, unless that lies in the quiet
    // hours or is not after `now`.
    static std::optional<double> reminderAt(const Estimate& estimate, const QuietHours& quiet, double now);
};
