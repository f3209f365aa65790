#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::pixels {

// Lays `count` premultiplied ARGB32 pixels over as many others (the OVER operator): each
// channel becomes s + d × (255 − s's alpha) / 255, rounded as pixman rounds it, so that what
// is drawn here agrees to the bit with what Cairo draws. Eight pixels at a time where the
// processor can; runs of pixels that are wholly clear or wholly opaque cost only their test.
void over(const std::uint32_t* source, std::uint32_t* target, std::size_t count);

// The same for one pixel, the reference of the rounding.
std::uint32_t over(std::uint32_t source, std::uint32_t target);

// The widths the pixels are taken at: `over` takes the widest the processor has; tests run
// each one it has.
enum class Width { One, Eight };
bool has(Width width);
void overAt(Width width, const std::uint32_t* source, std::uint32_t* target, std::size_t count);

}
