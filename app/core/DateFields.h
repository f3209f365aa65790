#pragma once

#include <cstdint>

// A moment of local time: year (four digits), month 1-12, day 1-31, hour 0-23, minute 0-59.
// The record screens use the first three as the selected day.
struct DateFields {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t hour = 0;
    std::int32_t minute = 0;

    bool operator==(const DateFields&) const = default;
};
