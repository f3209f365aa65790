#pragma once

#include <optional>
#include <string_view>

namespace velnor::pictures {

// A straight (not premultiplied) RGBA colour with components from 0 to 1.
struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    // "#rrggbb" or "#rrggbbaa"; none for anything else.
    static std::optional<Color> fromHex(std::string_view text);

    constexpr Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // The colour moved towards another by t (0 keeps it, 1 gives the other).
    constexpr Color mix(const Color& other, double t) const
    {
        return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
    }
    constexpr Color lighter(double t) const { return mix({1, 1, 1, a}, t); }
    constexpr Color darker(double t) const { return mix({0, 0, 0, a}, t); }
};

}
