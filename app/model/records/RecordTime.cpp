/*
 * Parses stored time texts into minutes since midnight and derives list texts, period spans and
 * sort orders from them. Functions that take texts all go through parseTime, so one test decides
 * what counts as a time, and a failed parse travels on as an empty optional. No state is kept
 * between calls.
 */
#include "app/model/records/RecordTime.h"

#include "platform/base/Calendar.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

std::optional<int> RecordTime::parseTime(std::string_view text)
{
    const auto time = platform::calendar::parseTime(text);
    if (!time)
        return std::nullopt;
    return time->hour * 60 + time->minute;
}

std::string RecordTime::amPmText(const std::string& time)
{
    const auto minutes = parseTime(time);
    if (!minutes)
        return time;
    const int hour = *minutes / 60;
    const int minute = *minutes % 60;
    char text[16];
    // Hour 0 is written as 12, so 00:05 gives 12:05am; 09:30 keeps its leading zero as 09:30am,
    // while 13:05 loses it as 1:05pm.
    if (hour == 0)
        std::snprintf(text, sizeof text, "12:%02dam", minute);
    else if (hour < 12)
        return time + "am";
    else if (hour == 12)
        std::snprintf(text, sizeof text, "12:%02dpm", minute);
    else
        std::snprintf(text, sizeof text, "%d:%02dpm", hour - 12, minute);
    return text;
}

std::string RecordTime::lengthText(const std::string& start, const std::string& end)
{
    const auto from = parseTime(start);
    const auto to = parseTime(end);
    // Equal times pass this test and read 0分钟.
    if (!from || !to || *to < *from)
        return {};
    return minutesText(*to - *from);
}

std::string RecordTime::minutesText(int n)
{
    char text[48];
    // 61 gives 1小时1分钟 and 120 gives 2小时0分钟.
    if (n > 60)
        std::snprintf(text, sizeof text, "%d小时%d分钟", n / 60, n % 60);
    else
        std::snprintf(text, sizeof text, "%d分钟", n);
    return text;
}

std::optional<RecordTime::DaySpan> RecordTime::periodOnDay(const std::string& start, const std::string& end)
{
    return periodOnDay(parseTime(start), parseTime(end));
}

std::optional<RecordTime::DaySpan> RecordTime::periodOnDay(std::optional<int> from, std::optional<int> to)
{
    if (!from || !to)
        return std::nullopt;
    // 22:00 to 06:00 is 1320 and 360, so the span becomes 1320 to 1440; equal times stay an empty
    // span.
    const bool toEndOfDay = *to == endOfDay - 1 || *to < *from;
    return DaySpan { *from, toEndOfDay ? endOfDay : *to };
}

std::vector<std::size_t> RecordTime::orderByTime(const std::vector<std::string>& times)
{
    std::vector<int> keys(times.size());
    // Parsed minutes start at 0, so -1 puts unreadable texts first.
    std::transform(times.begin(), times.end(), keys.begin(), [](const std::string& t) { return parseTime(t).value_or(-1); });
    std::vector<std::size_t> order(times.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    return order;
}
