#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A moment of local time: year (four digits), month 1-12, day 1-31, hour 0-23, minute 0-59.
// The app knows it as `DateFields`; day-only uses leave hour and minute at 0.
struct DateFields {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t hour = 0;
    std::int32_t minute = 0;

    bool operator==(const DateFields&) const = default;
};

// The one calendar of the app: the Gregorian calendar in the process's local time zone (TZ),
// always with calendar years (31 December 2012 is in 2012, whatever its week).
namespace calendar {

bool isLeapYear(int year);
// 0 for a month outside 1-12.
int daysInMonth(int year, int month);
// Whether the fields name a real day and time (no 2011-02-30, no 24:00).
bool isValid(const DateFields& fields);

// The same time of day `days` later (negative: earlier), rolling over months and years.
DateFields addDays(const DateFields& fields, int days);
// Whole calendar days from the day of `from` to the day of `to` (negative when `to` is
// earlier). Only the days count: the hour, the time zone and daylight-saving changes never
// move the result.
int daysBetween(const DateFields& from, const DateFields& to);
// <0, 0 or >0 as the day of `a` is before, the same as or after the day of `b`; the time of
// day is not looked at.
int compareDays(const DateFields& a, const DateFields& b);

// Epoch seconds <-> local fields (seconds are dropped; fields out of range roll over).
DateFields fromEpoch(double epochSeconds);
double toEpoch(const DateFields& fields, int second = 0);
// The local date and time now, on the process clock (virtual in tests).
DateFields now();

// "yyyy-MM-dd", "HH:mm", "%d年%d月%d日" and SQLite's local date-time "yyyy-MM-dd HH:mm:ss".
std::string dayText(const DateFields& fields);
std::string timeText(const DateFields& fields);
std::string chineseDayText(const DateFields& fields);
std::string dateTimeText(double epochSeconds);
// dateTimeText of now: what rows keep as the time of their last change.
std::string localDateTimeNow();

// Reads "yyyy-MM-dd" (exactly so: four, two and two digits) and "HH:mm" (two and two digits)
// into checked fields; nothing for text that is no such day or time.
std::optional<DateFields> parseDay(std::string_view text);
// Reads a calendar day written with one or two digits for the month and the day
// ("2011-6-5", "2011-06-05"); the year is the calendar year of four digits.
std::optional<DateFields> parseLenientDay(std::string_view text);
std::optional<DateFields> parseTime(std::string_view text);

}

}
