#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The time-of-day texts of the record screens, as pure functions. A stored time is "HH:MM";
// rows downloaded from the server may hold anything, so every reader copes with text that is
// no time: it draws no mark, sorts first and shows as stored.
class RecordTime {
public:
    // Minutes since midnight of "HH:MM" (hour 00-23, minute 00-59), else none.
    static std::optional<int> parseTime(std::string_view text);

    // The am/pm text of a list row: 00:MM reads "12:MMam", 01-11 the stored text + "am",
    // 12:MM "12:MMpm", 13-23 "H:MMpm". Text that is no time shows as stored.
    static std::string amPmText(const std::string& time);

    // The length of a period, "%d小时%d分钟" above 60 minutes, else "%d分钟" (60 reads
    // 60分钟). Empty when either end is no time or the end lies before the start.
    static std::string lengthText(const std::string& start, const std::string& end);

    // The order that sorts rows by their time of day: stable (equal times keep the store's
    // order), rows whose time is unreadable first.
    static std::vector<std::size_t> orderByTime(const std::vector<std::string>& times);
};
