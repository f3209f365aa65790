#pragma once

#include <optional>
#include <string>

// Where the record home draws a mark in a kind's column: half-hour slots of 17 points, a
// time rounded up to the next half hour. Pure: the screen turns a span into a frame.
class TimelineGeometry {
public:
    static constexpr double slotHeight = 17;
    static constexpr double contentHeight = 850;

    struct Span {
        double y = 0;
        double height = 0;
        friend bool operator==(const Span&, const Span&) = default;
    };

    // ⌈minutes ÷ 30⌉: 08:00 is slot 16, 08:01 and 08:29 slot 17.
    static int slotOf(int minutes);

    // A mark one hour high at its time's slot; none for text that is no time.
    static std::optional<Span> markSpan(const std::string& time);

    // A bar from the start's slot to the end's, at least two slots high, over the part of the
    // day RecordTime::periodOnDay gives (an end before the start runs to the end of the day, so
    // no span is ever negative). None when either end is no time.
    static std::optional<Span> barSpan(const std::string& start, const std::string& end);
};
