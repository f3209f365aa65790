/*
 * Cuts the text at fixed positions: ten characters for the day, one separator, five for the time
 * and an optional three for the seconds. Each piece is checked before the next is read, and the
 * parts are combined into a time only at the end.
 */
#include "platform/host/LocalDateTime.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"

#include <string>

namespace platform::host {

namespace {

// ":ss" after the minutes, 00-59.
std::optional<int> readSeconds(std::string_view text)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // The exact length rejects both ":5" and ":05Z".
    if (text.size() != 3 || text[0] != ':' || !digit(text[1]) || !digit(text[2]))
        return std::nullopt;
    const int seconds = (text[1] - '0') * 10 + (text[2] - '0');
    if (seconds > 59)
        return std::nullopt;
    return seconds;
}

}

std::optional<double> LocalDateTime::parse(std::string_view text)
{
    const auto day = calendar::parseDay(text.substr(0, 10));
    if (!day)
        return std::nullopt;
    if (text.size() == 10)
        return Clock::fromLocal(day->year, day->month, day->day, 0, 0, 0);
    if (text[10] != 'T' && text[10] != ' ')
        return std::nullopt;
    // "2011-06-10T08:00:30" leaves "08:00:30" here: "08:00" goes to parseTime and ":30" to
    // readSeconds.
    const std::string_view rest = text.substr(11);
    const auto time = calendar::parseTime(rest.substr(0, 5));
    if (!time)
        return std::nullopt;
    int seconds = 0;
    if (rest.size() > 5) {
        const auto read = readSeconds(rest.substr(5));
        if (!read)
            return std::nullopt;
        seconds = *read;
    }
    return Clock::fromLocal(day->year, day->month, day->day, time->hour, time->minute, seconds);
}

std::optional<double> LocalDateTime::parse(std::string_view day, std::string_view timeOfDay)
{
    if (timeOfDay.empty())
        return parse(day);
    // Joining the parts sends them through the same checks as a single text.
    return parse(std::string(day) + "T" + std::string(timeOfDay));
}

}
