#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::pixels {

// Lays `count` premultiplied ARGB32 pixels over as many others (the OVER operator): each
// channel becomes s + d × (255 − s's alpha) / 255, rounded as pixman rounds it, so that what
// is drawn here agrees to the bit with what Cairo draws. Eight pixels at a time where the
// processor can; runs of pixels that are wholly clear or wholly opaque cost only their test.
void over(const std::uint32_t* source, std::uint32_t* target, std::size_t count);

// The same for one pixel, the reference of the rounding: each channel of the target times
// what the source leaves through, t = d × (255 − α) + 128 then (t + t / 256) / 256, plus the
// source's channel, at most 255. Two channels at a time, each in 16 bits of a word; inline,
// for the short runs of a dot's rows.
inline std::uint32_t over(std::uint32_t source, std::uint32_t target)
{
    constexpr std::uint32_t mask = 0x00FF00FF, half = 0x00800080, carry = 0x10000100;
    const std::uint32_t keep = 255 - (source >> 24);
    auto scaled = [keep](std::uint32_t pair) {
        const std::uint32_t t = (pair & mask) * keep + half;
        return ((t + ((t >> 8) & mask)) >> 8) & mask;
    };
    auto add = [](std::uint32_t a, std::uint32_t b) {
        std::uint32_t t = a + b;
        t |= carry - ((t >> 8) & mask); // saturates each channel at 255
        return t & mask;
    };
    return add(scaled(target), source & mask) | add(scaled(target >> 8), (source >> 8) & mask) << 8;
}

// One premultiplied pixel over each of `count` others (a box of one colour), rounded the same.
void over(std::uint32_t source, std::uint32_t* target, std::size_t count);

// The widths the pixels are taken at: `over` takes the widest the processor has; tests run
// each one it has.
enum class Width { One, Eight };
bool has(Width width);
void overAt(Width width, const std::uint32_t* source, std::uint32_t* target, std::size_t count);

}
