#pragma once

#include "app/model/records/NextFeed.h"

#include <optional>
#include <string>

// The next-feed reminder's settings in the user defaults and the moment it rings. Off until
// switched on; quiet hours 22:00-07:00 unless the defaults name others ("HH:MM" texts under
// feedReminderQuietFrom and feedReminderQuietUntil).
class FeedReminder {
public:
    static constexpr const char* onKey = "feedReminder";
    static constexpr const char* quietFromKey = "feedReminderQuietFrom";
    static constexpr const char* quietUntilKey = "feedReminderQuietUntil";

    static bool isOn();
    static void setOn(bool on);
    static NextFeed::QuietHours quietHours();

    struct Ring {
        double at = 0;
        std::string text; // "下次喂奶约 14:20 · 根据最近5次"
    };
    // When the reminder rings next from the records stored now: none when it is off, when
    // there is no estimate, or when the estimate is past or in the quiet hours.
    static std::optional<Ring> next(double now);
};
