#pragma once

#include <optional>
#include <string_view>

namespace platform::host {

// Reads a local wall-clock moment as the hosts take it: "2011-06-10T08:00", "2011-06-10 08:00",
// with optional seconds, or a bare day "2011-06-10" (midnight). Fields are checked (no
// 2011-02-30, no 24:00) rather than rolled over, so a typo in a script is an error, not
// another day. The result is seconds since the epoch in the process's time zone (TZ).
class LocalDateTime {
public:
    static std::optional<double> parse(std::string_view text);
    // A day and a separate "HH:MM" time of day (either may be absent: the time is then 00:00).
    static std::optional<double> parse(std::string_view day, std::string_view timeOfDay);
};

}
