/*
 * Does date arithmetic, parsing and formatting on DateFields, a plain value of year, month, day,
 * hour and minute. Day steps and differences use the Gregorian rules on the fields alone, so time
 * zones and clock changes play no part in them; conversions from and to epoch seconds go through
 * Clock. The parsers return a value only when the whole text fits, while the formatters print the
 * fields unchecked.
 */
#include "platform/base/Calendar.h"

#include "platform/base/Clock.h"

#include <charconv>
#include <cstdio>

namespace platform::calendar {

namespace {

// Exactly `digits` decimal digits from `pos`.
bool readDigits(std::string_view text, std::size_t pos, std::size_t digits, std::int32_t& value)
{
    if (pos + digits > text.size())
        return false;
    // At most a year's four digits: the number is made as they are checked.
    std::int32_t number = 0;
    for (std::size_t i = pos; i < pos + digits; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        number = number * 10 + (text[i] - '0');
    }
    value = number;
    return true;
}

// Days since 1970-01-01 of a day of the proleptic Gregorian calendar (month 1-12).
std::int64_t dayNumber(std::int64_t y, std::int64_t m, std::int64_t d)
{
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before.
    y -= m <= 2 ? 1 : 0;
    // Subtracting 399 makes the division round down for negative years: -1 gives era -1, where
    // plain division would give 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Days since 1 March, with March as month 0: 1 April gives (153 + 2) / 5 = 31, the length of
    // March.
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 shifts day 0 to 1970-01-01. That day has y 1969, era
    // 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// One to `most` decimal digits from `pos`; `pos` moves past them.
bool readSomeDigits(std::string_view text, std::size_t& pos, std::size_t most, std::int32_t& value)
{
    std::size_t end = pos;
    // Digits beyond `most` are left for the caller to reject: in "2011-123-4" the month reads 12
    // and the '3' is not the dash expected next.
    while (end < text.size() && end - pos < most && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end == pos)
        return false;
    std::from_chars(text.data() + pos, text.data() + end, value);
    pos = end;
    return true;
}

}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

bool isValid(const DateFields& f)
{
    // The month is tested before the day's limit is looked up. The year is not limited, and hour
    // 24 is refused.
    return f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= daysInMonth(f.year, f.month) && f.hour >= 0
        && f.hour <= 23 && f.minute >= 0 && f.minute <= 59;
}

DateFields addDays(const DateFields& fields, int days)
{
    DateFields f = fields;
    // Whole months at a time, so that a step of many days costs little.
    while (days > 0) {
        // Days left in this month. For 2024-01-30 plus 35, 1 is left, so 33 remain at 1 February;
        // 28 are left there, so 4 remain at 1 March, which gives 5 March.
        int left = daysInMonth(f.year, f.month) - f.day;
        if (days <= left) {
            f.day += days;
            break;
        }
        // The extra day is the step onto the first of the next month.
        days -= left + 1;
        f.day = 1;
        if (++f.month > 12) {
            f.month = 1;
            ++f.year;
        }
    }
    while (days < 0) {
        // Strictly less, since going back f.day days would reach day 0, which is the last day of
        // the month before.
        if (-days < f.day) {
            f.day += days;
            break;
        }
        days += f.day;
        if (--f.month < 1) {
            f.month = 12;
            --f.year;
        }
        f.day = daysInMonth(f.year, f.month);
    }
    return f;
}

int daysBetween(const DateFields& from, const DateFields& to)
{
    auto number = [](const DateFields& f) { return dayNumber(f.year, f.month, f.day); };
    // Negative when `to` is earlier. The time is ignored, so 23:59 to 00:01 the next day counts as
    // 1.
    return static_cast<int>(number(to) - number(from));
}

int compareDays(const DateFields& a, const DateFields& b)
{
    if (a.year != b.year)
        return a.year < b.year ? -1 : 1;
    if (a.month != b.month)
        return a.month < b.month ? -1 : 1;
    if (a.day != b.day)
        return a.day < b.day ? -1 : 1;
    return 0;
}

DateFields fromEpoch(double epochSeconds)
{
    const LocalTime t = Clock::toLocal(epochSeconds);
    // The seconds are dropped, so toEpoch() gives the same moment back only when they are passed
    // to it separately.
    return { t.year, t.month, t.day, t.hour, t.minute };
}

double toEpoch(const DateFields& f, int second)
{
    return Clock::fromLocal(f.year, f.month, f.day, f.hour, f.minute, second);
}

DateFields now()
{
    return fromEpoch(Clock::shared()->now());
}

std::string dayText(const DateFields& f)
{
    // Fits three ints of any value: 11 characters each, two dashes and the terminator make 36.
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", f.year, f.month, f.day);
    return text;
}

std::string timeText(const DateFields& f)
{
    char text[24];
    std::snprintf(text, sizeof text, "%02d:%02d", f.hour, f.minute);
    return text;
}

std::string chineseDayText(const DateFields& f)
{
    char text[48];
    std::snprintf(text, sizeof text, "%d年%d月%d日", f.year, f.month, f.day);
    return text;
}

std::string dateTimeText(double epochSeconds)
{
    const LocalTime t = Clock::toLocal(epochSeconds);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

std::string localDateTimeNow()
{
    return dateTimeText(Clock::shared()->now());
}

std::optional<DateFields> parseDay(std::string_view text)
{
    DateFields f;
    // The size test comes first so that the indexing stays inside the text. "2011-02-30" passes
    // the digit checks and fails in isValid().
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !readDigits(text, 0, 4, f.year)
        || !readDigits(text, 5, 2, f.month) || !readDigits(text, 8, 2, f.day) || !isValid(f))
        return std::nullopt;
    return f;
}

std::optional<DateFields> parseLenientDay(std::string_view text)
{
    DateFields f;
    std::size_t pos = 4;
    // Evaluated left to right, with pos moving along and each size test ahead of its index.
    // "2011-6-1" ends with pos at 8, its size; a trailing space would leave pos short and be
    // refused.
    if (!readDigits(text, 0, 4, f.year) || pos >= text.size() || text[pos++] != '-' || !readSomeDigits(text, pos, 2, f.month)
        || pos >= text.size() || text[pos++] != '-' || !readSomeDigits(text, pos, 2, f.day) || pos != text.size() || !isValid(f))
        return std::nullopt;
    return f;
}

std::optional<DateFields> parseTime(std::string_view text)
{
    // The day fields stay 0, so the result carries a time only and does not pass isValid().
    DateFields f { 0, 0, 0, 0, 0 };
    if (text.size() != 5 || text[2] != ':' || !readDigits(text, 0, 2, f.hour) || !readDigits(text, 3, 2, f.minute) || f.hour > 23
        || f.minute > 59)
        return std::nullopt;
    return f;
}

}
