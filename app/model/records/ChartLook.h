#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

#include <array>
#include <string>

// The colours and axis helpers every chart painter shares, on the screen and in the report.
namespace ChartLook {

// The app's pink (the navigation bar's titles and buttons).
inline constexpr platform::Color accent = platform::Color::rgb(0.8431, 0.2078, 0.451);
inline constexpr platform::Color sleep = platform::Color::rgb255(120, 140, 210);
inline constexpr platform::Color grid = platform::Color::white(0.85);
inline constexpr platform::Color axisText = platform::Color::white(0.4);
inline constexpr platform::Color text = platform::Color::white(0.2);
// The diaper swatches' colours, index 0-4, and one for a colour outside them.
inline constexpr std::array<platform::Color, 5> diapers {
    platform::Color::rgb255(0xe8, 0xb8, 0x30), platform::Color::rgb255(0x7f, 0xa0, 0x40), platform::Color::rgb255(0x8b, 0x5a, 0x2b),
    platform::Color::rgb255(0x2e, 0x2a, 0x28), platform::Color::rgb255(0xc0, 0x48, 0x3c),
};
inline constexpr platform::Color otherDiaper = platform::Color::white(0.75);
// Their names, as the report lists them.
inline constexpr std::array<const char*, 5> diaperNames { "黄色", "绿色", "棕色", "黑色", "红色" };

inline platform::Font font(double size) { return platform::Font::systemFont(size); }

// A step for about `count` ticks over `range`: 1, 2 or 5 times a power of ten.
double niceStep(double range, int count);
// "12" for a whole number, else one decimal ("12.5").
std::string number(double value);
// Always one decimal ("6.0", "7.3").
std::string oneDecimal(double value);

}
