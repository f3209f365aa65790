/*
 * Turns epoch seconds into local-time text through one shared strftime helper, and parses a day
 * back strictly: shape first, then digits, then a check that the calendar has that date.
 */
#include "backend/server/TimeText.h"

#include <cstdio>
#include <ctime>

namespace velnor::backend {

namespace {

std::string format(std::int64_t epochSeconds, const char* pattern)
{
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm local {};
    localtime_r(&t, &local);
    // Both patterns fit: the longer gives 19 characters for a four-digit year, plus the
    // terminator.
    char buffer[32];
    std::strftime(buffer, sizeof buffer, pattern, &local);
    return buffer;
}

}

std::int64_t TimeText::now()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::string TimeText::datestr(std::int64_t epochSeconds)
{
    return format(epochSeconds, "%Y%m%d%H%M%S");
}

std::string TimeText::readable(std::int64_t epochSeconds)
{
    return format(epochSeconds, "%Y-%m-%d %H:%M:%S");
}

std::optional<std::int64_t> TimeText::dayStart(const std::string& text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    }
    std::tm tm {};
    tm.tm_year = std::stoi(text.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(text.substr(5, 2)) - 1;
    tm.tm_mday = std::stoi(text.substr(8, 2));
    // A negative value makes mktime work out itself whether daylight saving applies at that
    // midnight.
    tm.tm_isdst = -1;
    // mktime normalises impossible dates: 2023-02-30 comes back as March 2, and the changed month
    // gives it away.
    int month = tm.tm_mon;
    int day = tm.tm_mday;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1) || tm.tm_mon != month || tm.tm_mday != day)
        return std::nullopt;
    return static_cast<std::int64_t>(t);
}

}
