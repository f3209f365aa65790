/*
 * Composites boxes, dots and pictures directly into the memory of a Cairo image surface. `of`
 * inspects the context first, and on success captures its scale, translation, layer offset and
 * clip, the clip turned into boxes of surface pixels. The drawing calls map user space to device
 * space, add the layer offset, and pass the resulting box through `forEachVisible`, which cuts it
 * to the clip and widens the touched area before pixels are written. The destructor reports that
 * one area to Cairo and drops the surface reference.
 */
#include "platform/graphics/PixelTarget.h"

#include "platform/graphics/PixelOver.h"

#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace platform {

namespace {

// Cairo keeps a colour's channels as 16-bit numbers and its pixels take their high bytes.
std::uint32_t channel(double value)
{
    // The clamp keeps the 16-bit cast in range: 1.0 gives 65535.5, cut to 65535, whose high byte
    // is 255. For 0.5 the sum is 32768, so the result is 128.
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(std::clamp(value, 0.0, 1.0) * 65535.0 + 0.5)) >> 8;
}

bool whole(double value) { return value == std::floor(value); }

// A whole number of pixels, as a coordinate that is one (within rounding) gives it.
bool wholePixels(double value, int& out)
{
    // The tolerance absorbs the rounding left by a matrix multiplication, and the 1e7 limit leaves
    // room in an int for offsets and sizes added later. `out` is left untouched on failure.
    const double rounded = std::round(value);
    if (std::abs(value - rounded) > 1e-6 || std::abs(rounded) > 1e7)
        return false;
    out = static_cast<int>(rounded);
    return true;
}

// Pixman's view of an image surface's pixels, none for other formats than 32-bit ones.
pixman_image_t* pixmanImageOf(cairo_surface_t* surface)
{
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return nullptr;
    // The pixman image owns no pixels, it refers to the surface's memory. The surface must outlive
    // it, and the caller releases it with `pixman_image_unref`.
    return pixman_image_create_bits_no_clear(format == CAIRO_FORMAT_ARGB32 ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, cairo_image_surface_get_width(surface),
        cairo_image_surface_get_height(surface), reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface)), cairo_image_surface_get_stride(surface));
}

// The nearest whole number, halves away from zero (std::lround without its library call).
int nearest(double value)
{
    // The cast cuts toward zero, so negatives are rounded by their magnitude: 2.5 becomes 3 and
    // -2.5 becomes -3.
    return value >= 0 ? static_cast<int>(value + 0.5) : -static_cast<int>(-value + 0.5);
}

PixelTarget::Box intersection(const PixelTarget::Box& a, const PixelTarget::Box& b)
{
    // Boxes that do not meet come out with an end at or before their start, which `isEmpty`
    // reports; callers test that before using the result.
    return { std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1) };
}

// The clip as rectangles of device pixels, or none when it is no such list. Without any clip
// Cairo lists nothing, so the surface's own rectangle is clipped to first: what stays is the
// clip's region, or still no list when the clip has a curve.
std::optional<std::vector<PixelTarget::Box>> clipBoxes(cairo_t* cr, const PixelTarget::Box& surface)
{
    cairo_save(cr);
    // Cairo lists clip rectangles in user space, so the identity matrix makes both the added
    // rectangle and the list read in device units. The save and restore around it give the caller
    // back its matrix and clip.
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, surface.x0, surface.y0, surface.x1 - surface.x0, surface.y1 - surface.y0);
    cairo_clip(cr);
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    std::optional<std::vector<PixelTarget::Box>> boxes;
    // An empty clip is a success with no rectangles: the result then holds an empty vector, and
    // later drawing writes nothing. A missing vector means the clip cannot be expressed as
    // rectangles.
    if (list->status == CAIRO_STATUS_SUCCESS) {
        boxes.emplace();
        for (int i = 0; i < list->num_rectangles; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            const PixelTarget::Box box { static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)), static_cast<int>(std::lround(r.x + r.width)),
                static_cast<int>(std::lround(r.y + r.height)) };
            if (!box.isEmpty())
                boxes->push_back(box);
        }
    }
    cairo_rectangle_list_destroy(list);
    return boxes;
}

}

std::optional<PixelTarget> PixelTarget::of(cairo_t* cr)
{
    // Inside a pushed group this is the group's own surface, which is where the drawing has to
    // land, and its device offset may differ from zero.
    cairo_surface_t* surface = cairo_get_group_target(cr);
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return std::nullopt;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if ((format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
        return std::nullopt;
    double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
    cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
    cairo_surface_get_device_offset(surface, &offsetX, &offsetY);
    if (scaleX != 1 || scaleY != 1 || !whole(offsetX) || !whole(offsetY))
        return std::nullopt;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Positive scales keep left before right and top before bottom after mapping. Written as
    // negated comparisons, the tests also turn down a scale that is not a number.
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0))
        return std::nullopt;

    // Cairo must finish its pending drawing before the memory is touched directly, otherwise that
    // drawing could land on top of later writes.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // A surface pixel is the device coordinate plus the offset. A layer 100 wide with offset -10
    // therefore covers device columns 10 to 110.
    const Box device { static_cast<int>(-offsetX), static_cast<int>(-offsetY), static_cast<int>(width - offsetX), static_cast<int>(height - offsetY) };
    auto clip = clipBoxes(cr, device);
    if (!clip)
        return std::nullopt;

    PixelTarget target;
    target.m_surface = cairo_surface_reference(surface);
    target.m_alpha = format == CAIRO_FORMAT_ARGB32;
    target.m_pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
    target.m_stride = cairo_image_surface_get_stride(surface) / 4;
    target.m_matrix[0] = m.xx;
    target.m_matrix[1] = m.x0;
    target.m_matrix[2] = m.yy;
    target.m_matrix[3] = m.y0;
    target.m_offsetX = offsetX;
    target.m_offsetY = offsetY;
    // Cutting each box to the surface before shifting it is what bounds every later write: drawing
    // goes through these boxes and has no other check against the edges of the memory.
    for (Box& box : *clip) {
        box = intersection(box, device);
        if (!box.isEmpty())
            target.m_clip.push_back({ box.x0 + static_cast<int>(offsetX), box.y0 + static_cast<int>(offsetY), box.x1 + static_cast<int>(offsetX),
                box.y1 + static_cast<int>(offsetY) });
    }
    // The surface reference is already taken here; the destructor of `target` gives it back, and
    // the still empty touched box marks nothing changed.
    if (!target.m_pixels)
        return std::nullopt;
    // An inside-out box is the starting value for the min and max in `touch`. On a 100 x 50
    // surface, {100, 50, 0, 0} joined with {10, 5, 20, 8} gives exactly the latter, and with no
    // writes it stays empty.
    target.m_touched = { width, height, 0, 0 };
    return target;
}

// Taking the surface pointer away from `other` makes its destructor return early, so the reference
// is dropped and the area marked once, by the new owner.
PixelTarget::PixelTarget(PixelTarget&& other) noexcept
    : m_surface(std::exchange(other.m_surface, nullptr))
    , m_alpha(other.m_alpha)
    , m_pixels(other.m_pixels)
    , m_stride(other.m_stride)
    , m_offsetX(other.m_offsetX)
    , m_offsetY(other.m_offsetY)
    , m_clip(std::move(other.m_clip))
    , m_touched(other.m_touched)
{
    std::copy(std::begin(other.m_matrix), std::end(other.m_matrix), m_matrix);
}

PixelTarget::~PixelTarget()
{
    if (!m_surface)
        return;
    // Cairo takes the rectangle in device space and moves it by a layer's offset itself.
    if (!m_touched.isEmpty())
        cairo_surface_mark_dirty_rectangle(m_surface, m_touched.x0 - static_cast<int>(m_offsetX), m_touched.y0 - static_cast<int>(m_offsetY),
            m_touched.x1 - m_touched.x0, m_touched.y1 - m_touched.y0);
    cairo_surface_destroy(m_surface);
}

PixelTarget::Box PixelTarget::snapped(const Rect& r) const
{
    // Both edges are rounded on their own instead of rounding a width, so rectangles that share an
    // edge neither gap nor overlap. At scale 1, 0.4 to 1.6 becomes 0 to 2, while 2.2 to 2.4
    // collapses to 2 and is widened to 2 to 3.
    const Point from { r.x * m_matrix[0] + m_matrix[1], r.y * m_matrix[2] + m_matrix[3] };
    const Point to { r.maxX() * m_matrix[0] + m_matrix[1], r.maxY() * m_matrix[2] + m_matrix[3] };
    Box box { nearest(from.x), nearest(from.y), nearest(to.x), nearest(to.y) };
    if (box.x1 == box.x0)
        box.x1 += 1;
    if (box.y1 == box.y0)
        box.y1 += 1;
    return box;
}

std::uint32_t PixelTarget::premultiplied(const Color& c)
{
    const double a = std::clamp(c.alpha, 0.0, 1.0);
    // Colour is multiplied by alpha before the conversion to bytes, not after, which avoids
    // rounding twice. Opaque red at alpha 0.5 gives 0x80800000.
    return channel(a) << 24 | channel(c.red * a) << 16 | channel(c.green * a) << 8 | channel(c.blue * a);
}

template<class Draw>
void PixelTarget::forEachVisible(const Box& box, Draw draw)
{
    // The clip boxes do not overlap, so a translucent pixel is blended once even when the box
    // spans several of them.
    for (const Box& clip : m_clip) {
        const Box part = intersection(box, clip);
        if (part.isEmpty())
            continue;
        touch(part);
        draw(part);
    }
}

void PixelTarget::touch(const Box& b)
{
    m_touched = { std::min(m_touched.x0, b.x0), std::min(m_touched.y0, b.y0), std::max(m_touched.x1, b.x1), std::max(m_touched.y1, b.y1) };
}

void PixelTarget::fill(const std::vector<Rect>& rects, const Color& color)
{
    const std::uint32_t pixel = premultiplied(color);
    // Empty rectangles must be dropped before `snapped`, which would widen them to a visible
    // pixel.
    for (const Rect& r : rects)
        if (!r.isEmpty())
            fill(snapped(r), pixel);
}

void PixelTarget::fill(const Box& deviceBox, std::uint32_t pixel)
{
    // A wholly clear source leaves each target pixel as it was, so the clip walk and the touched
    // area are spared.
    if (pixel == 0)
        return;
    const int dx = static_cast<int>(m_offsetX), dy = static_cast<int>(m_offsetY);
    const Box box { deviceBox.x0 + dx, deviceBox.y0 + dy, deviceBox.x1 + dx, deviceBox.y1 + dy };
    forEachVisible(box, [&](const Box& part) {
        for (int y = part.y0; y < part.y1; ++y)
            pixels::over(pixel, row(y) + part.x0, static_cast<std::size_t>(part.x1 - part.x0));
    });
}

void PixelTarget::stamp(const std::uint32_t* source, int side, const std::vector<Point>& centres)
{
    // Per row of the stamp, the pixels that are not clear: a round dot leaves its corners out.
    std::vector<std::pair<int, int>> spans(static_cast<std::size_t>(side), { 0, 0 });
    // A wholly clear row ends with begin equal to end, and the pixel loop below then has nothing
    // to do for it.
    for (int y = 0; y < side; ++y) {
        const std::uint32_t* line = source + static_cast<std::ptrdiff_t>(y) * side;
        int begin = 0, end = side;
        while (begin < end && line[begin] == 0)
            ++begin;
        while (end > begin && line[end - 1] == 0)
            --end;
        spans[static_cast<std::size_t>(y)] = { begin, end };
    }
    for (const Point& centre : centres) {
        // The corner is rounded, not the centre. With side 5 and a mapped centre of 10, 7.5 rounds
        // to 8, so the dot covers columns 8 to 12.
        const int left = nearest(centre.x * m_matrix[0] + m_matrix[1] - side / 2.0) + static_cast<int>(m_offsetX);
        const int top = nearest(centre.y * m_matrix[2] + m_matrix[3] - side / 2.0) + static_cast<int>(m_offsetY);
        forEachVisible({ left, top, left + side, top + side }, [&](const Box& part) {
            for (int py = part.y0; py < part.y1; ++py) {
                const auto [begin, end] = spans[static_cast<std::size_t>(py - top)];
                const int x0 = std::max(part.x0, left + begin), x1 = std::min(part.x1, left + end);
                // A dot's rows are a few pixels: the wide form would not pay for its call.
                const std::uint32_t* from = source + static_cast<std::ptrdiff_t>(py - top) * side + (x0 - left);
                std::uint32_t* p = row(py) + x0;
                // Opaque pixels replace the target outright, which equals blending them. Clear
                // pixels inside the span go through `over` and change nothing.
                for (int px = x0; px < x1; ++px, ++p, ++from)
                    *p = *from >> 24 == 255 ? *from : pixels::over(*from, *p);
            }
        });
    }
}

std::optional<int> PixelTarget::laidTop(cairo_surface_t* picture, const Rect& r) const
{
    int x = 0, y = 0, w = 0, h = 0;
    // Position and size must both be whole and the size must match the picture, so no resampling
    // is needed: at scale 2, a rectangle 50 units wide needs a picture 100 pixels wide.
    if (r.isEmpty() || cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE || !wholePixels(r.x * m_matrix[0] + m_matrix[1], x)
        || !wholePixels(r.y * m_matrix[2] + m_matrix[3], y) || !wholePixels(r.width * m_matrix[0], w) || !wholePixels(r.height * m_matrix[2], h)
        || w != cairo_image_surface_get_width(picture) || h != cairo_image_surface_get_height(picture))
        return std::nullopt;
    const cairo_format_t format = cairo_image_surface_get_format(picture);
    if ((format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) || !cairo_image_surface_get_data(picture))
        return std::nullopt;
    return y + static_cast<int>(m_offsetY);
}

bool PixelTarget::lay(cairo_surface_t* picture, const Rect& r)
{
    // The huge end is cut to the picture's height by the row overload.
    return lay(picture, r, 0, std::numeric_limits<int>::max());
}

bool PixelTarget::lay(cairo_surface_t* picture, const Rect& r, int first, int end)
{
    const std::optional<int> laidAt = laidTop(picture, r);
    if (!laidAt)
        return false;
    // `laidTop` has already shown this value to be within rounding of a whole number, so `nearest`
    // yields that same number.
    const int x = nearest(r.x * m_matrix[0] + m_matrix[1]);
    const int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    const cairo_format_t format = cairo_image_surface_get_format(picture);
    cairo_surface_flush(picture);
    const auto* from = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(picture));
    const int fromStride = cairo_image_surface_get_stride(picture) / 4;
    const int left = x + static_cast<int>(m_offsetX), top = *laidAt;
    // Rows are clamped to the picture: -3 to 10 of an 8-row picture becomes 0 to 8. An empty range
    // draws nothing yet still returns true.
    const Box rows { left, top + std::max(first, 0), left + w, top + std::min(end, h) };
    // Pixels with alpha on pixels with alpha are laid here; other pairs are pixman's, as Cairo
    // would hand them to it.
    if (format == CAIRO_FORMAT_ARGB32 && m_alpha) {
        forEachVisible(rows, [&](const Box& part) {
            for (int py = part.y0; py < part.y1; ++py)
                pixels::over(from + static_cast<std::ptrdiff_t>(py - top) * fromStride + (part.x0 - left), row(py) + part.x0,
                    static_cast<std::size_t>(part.x1 - part.x0));
        });
        return true;
    }
    pixman_image_t* source = pixmanImageOf(picture);
    pixman_image_t* target = pixmanImageOf(m_surface);
    // Should either image be missing, nothing is drawn or marked, and the false result lets the
    // caller draw another way.
    if (source && target)
        forEachVisible(rows, [&](const Box& part) {
            pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, part.x0 - left, part.y0 - top, 0, 0, part.x0, part.y0, part.x1 - part.x0,
                part.y1 - part.y0);
        });
    const bool laid = source && target;
    if (source)
        pixman_image_unref(source);
    if (target)
        pixman_image_unref(target);
    return laid;
}

}
