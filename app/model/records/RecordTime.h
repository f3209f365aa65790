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
    // The same text of a number of minutes (a period over several days too).
    static std::string minutesText(int minutes);

    // The part of its own day a stored period covers, in minutes since midnight: from its start
    // until its end, where an end of 23:59 (the first day of a split period) is the day's end,
    // 24:00, and so is an end before the start (a record that no editor here writes, but a
    // download may bring): the period is taken to run past midnight. The record home draws it
    // and the week counts it by this one rule. None when either end is no time.
    struct DaySpan {
        int from = 0;
        int until = 0;
    };
    static std::optional<DaySpan> periodOnDay(const std::string& start, const std::string& end);
    // The same for times already read (minutes since midnight); none when either is none.
    static std::optional<DaySpan> periodOnDay(std::optional<int> from, std::optional<int> to);
    static constexpr int endOfDay = 24 * 60;

    // The order that sorts rows by their time of day: stable (equal times keep the store's
    // order), rows whose time is unreadable first.
    static std::vector<std::size_t> orderByTime(const std::vector<std::string>& times);
};
