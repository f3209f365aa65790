#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// The pixels a Cairo context draws on, when marks can be written into them straight: an image
// of 32-bit pixels (or a layer on one) drawn with OVER, under a transform that only scales
// and moves, clipped to whole-pixel rectangles. A chart's thousands of boxes and dots, or a
// timeline's pictures, then cost a few stores each instead of Cairo's path, tessellation and
// compositing per shape, and come out as the same pixels Cairo gives them. Any other context
// has no PixelTarget, and the caller draws through Cairo. The written pixels are handed back
// to Cairo (marked changed) when the PixelTarget goes; nothing may draw through Cairo on the
// same pixels before then.
class PixelTarget {
public:
    // A box of device pixels, right and bottom edges excluded.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    };

    static std::optional<PixelTarget> of(cairo_t* cr);
    ~PixelTarget();
    PixelTarget(PixelTarget&& other) noexcept;
    PixelTarget(const PixelTarget&) = delete;
    PixelTarget& operator=(const PixelTarget&) = delete;
    PixelTarget& operator=(PixelTarget&&) = delete;

    // The boxes of whole pixels `rects` (user space) cover, each edge rounded to the nearest
    // pixel edge and at least one pixel wide and high, filled with one colour.
    void fill(const std::vector<Rect>& rects, const Color& color);
    // `side` x `side` premultiplied ARGB pixels composed around each of the user-space points
    // `centres`, on whole pixels: the top-left corner on the pixel nearest to where it would lie.
    void stamp(const std::uint32_t* source, int side, const std::vector<Point>& centres);
    // The image surface `picture` (32-bit pixels) laid over `rect` (user space), when its
    // pixels fall one on one onto whole pixels; false, with nothing drawn, otherwise.
    bool lay(cairo_surface_t* picture, const Rect& rect);
    // Only the rows [first, end) of the picture, laid as lay lays them.
    bool lay(cairo_surface_t* picture, const Rect& rect, int first, int end);
    // The row of these pixels the top of `picture` lands on when lay lays it over `rect`;
    // none when lay would not.
    std::optional<int> laidTop(cairo_surface_t* picture, const Rect& rect) const;

    // The premultiplied pixel Cairo makes of a colour.
    static std::uint32_t premultiplied(const Color& color);

private:
    PixelTarget() = default;
    std::uint32_t* row(int y) const { return m_pixels + static_cast<std::ptrdiff_t>(y) * m_stride; }
    Box snapped(const Rect& rect) const;
    void touch(const Box& box);
    // Hands `draw` each part of `box` (the surface's pixels) inside the clip, marked as written.
    template<class Draw>
    void forEachVisible(const Box& box, Draw draw);
    void fill(const Box& box, std::uint32_t pixel);

    cairo_surface_t* m_surface = nullptr;
    bool m_alpha = true; // the pixels keep an alpha (ARGB32, not RGB24)
    std::uint32_t* m_pixels = nullptr;
    int m_stride = 0; // in pixels
    double m_matrix[4] {}; // user to device pixel: x * xx + x0, y * yy + y0
    double m_offsetX = 0, m_offsetY = 0; // a layer's pixels are shifted from device space
    std::vector<Box> m_clip; // in the surface's pixels, not overlapping
    Box m_touched;
};

}
