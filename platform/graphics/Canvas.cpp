/*
 * Draws shapes, pictures and text onto a Cairo context whose matrix is scaled at construction, so
 * callers work in points. A shape call sets the source, builds a path and consumes it with a fill
 * or stroke. Batches and pictures first ask PixelTarget whether the pixels can be written
 * straight, and otherwise go through Cairo. Pictures run through drawPixels, which tries a reduced
 * copy, a copy made for the place, a straight lay and a filtered paint, in that order. Transform,
 * clip and line settings live in the context, so save and restore must pair up.
 */
#include "platform/graphics/Canvas.h"

#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayoutCache.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

void setColor(cairo_t* cr, const Color& c)
{
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

// A round dot `pixels` across in the middle of `side` x `side` premultiplied pixels, drawn
// once per size and colour: a chart stamps the same few dots at every draw.
const std::vector<std::uint32_t>& dotStamp(int side, double pixels, const Color& c)
{
    // The first three fields are the key, compared exactly; data is the finished drawing.
    struct Stamp {
        int side;
        double pixels;
        Color color;
        std::vector<std::uint32_t> data;
    };
    // One list per thread, so no lock is needed. The returned reference points into it, and a
    // later call that adds a stamp can move or drop entries, so a caller must finish with one
    // stamp before asking for another.
    thread_local std::vector<Stamp> kept;
    for (const Stamp& stamp : kept)
        if (stamp.side == side && stamp.pixels == pixels && stamp.color == c)
            return stamp.data;
    constexpr std::size_t mostKept = 16;
    // Dropping the front entry first keeps the list at 16 or fewer. A hit does not move its stamp
    // back, so an old one still in use can go and is then drawn again.
    if (kept.size() >= mostKept)
        kept.erase(kept.begin());
    // The vector starts zeroed, which is transparent in ARGB32, so the pixels around the dot need
    // no clearing.
    Stamp& stamp = kept.emplace_back(Stamp { side, pixels, c, std::vector<std::uint32_t>(static_cast<std::size_t>(side) * static_cast<std::size_t>(side)) });
    cairo_surface_t* dot = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(stamp.data.data()), CAIRO_FORMAT_ARGB32, side, side, side * 4);
    cairo_t* cr = cairo_create(dot);
    cairo_arc(cr, side / 2.0, side / 2.0, pixels / 2, 0, 2 * M_PI);
    setColor(cr, c);
    cairo_fill(cr);
    cairo_destroy(cr);
    // Pending drawing must reach the vector before the surface goes, since callers read the
    // vector.
    cairo_surface_flush(dot);
    cairo_surface_destroy(dot);
    return stamp.data;
}

}

Canvas::Canvas(Image& target, TextLayoutCache* cache)
    : m_cr(cairo_create(target.surface()))
    , m_cache(cache)
    , m_scale(target.scale())
{
    // Drawing is about to change the target, and a reduced copy made from its old pixels would
    // show the old picture.
    target.pixelsChanged();
    cairo_scale(m_cr, m_scale, m_scale);
}

// cairo_create takes its own reference to the surface, so the caller still releases the one it
// holds.
Canvas::Canvas(cairo_surface_t* surface, double scale, TextLayoutCache* cache)
    : m_cr(cairo_create(surface))
    , m_cache(cache)
    , m_scale(scale)
{
    cairo_scale(m_cr, m_scale, m_scale);
}

Canvas::~Canvas()
{
    cairo_destroy(m_cr);
}

void Canvas::save() { cairo_save(m_cr); }
void Canvas::restore() { cairo_restore(m_cr); }
void Canvas::translate(double dx, double dy) { cairo_translate(m_cr, dx, dy); }
void Canvas::scaleBy(double sx, double sy) { cairo_scale(m_cr, sx, sy); }
void Canvas::rotate(double radians) { cairo_rotate(m_cr, radians); }

void Canvas::clip(const Rect& r)
{
    // A negative size becomes zero, which leaves an empty clip: later drawing shows nothing until
    // a restore. Clips intersect, so this cannot widen an earlier one.
    cairo_rectangle(m_cr, r.x, r.y, std::max(0.0, r.width), std::max(0.0, r.height));
    cairo_clip(m_cr);
}

void Canvas::clipRounded(const Rect& r, double radius)
{
    roundedPath(r, radius);
    cairo_clip(m_cr);
}

Rect Canvas::clipBounds() const
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The extents are in current user coordinates, so the same clip reads differently after a
    // transform: 100 wide becomes 50 after scaleBy(2, 2).
    cairo_clip_extents(m_cr, &x0, &y0, &x1, &y1);
    return { x0, y0, x1 - x0, y1 - y0 };
}

// Pushing a group also saves the graphics state, and the pop in endLayer restores it, so a save
// made inside the layer needs its restore before endLayer.
void Canvas::beginLayer() { cairo_push_group(m_cr); }

void Canvas::endLayer(double alpha)
{
    cairo_pop_group_to_source(m_cr);
    // The finished layer is painted once, so shapes that overlap inside it fade together instead
    // of showing through each other.
    cairo_paint_with_alpha(m_cr, std::clamp(alpha, 0.0, 1.0));
}

void Canvas::clearAll(const Color& c)
{
    cairo_save(m_cr);
    // SOURCE replaces pixels instead of blending over them, so a clear colour really empties them.
    // The clip still limits the paint.
    cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
    setColor(m_cr, c);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
}

void Canvas::fillRect(const Rect& r, const Color& c)
{
    if (c.isClear() || r.isEmpty())
        return;
    setColor(m_cr, c);
    cairo_rectangle(m_cr, r.x, r.y, r.width, r.height);
    cairo_fill(m_cr);
}

// Only adds to the context's path; the caller then fills, strokes or clips with it.
void Canvas::roundedPath(const Rect& r, double radius)
{
    // The radius stops at half the shorter side, where opposite corners meet: a 40 x 20 box asked
    // for radius 50 gets 10 and becomes a pill.
    double rad = std::clamp(radius, 0.0, std::min(r.width, r.height) / 2);
    if (rad <= 0) {
        cairo_rectangle(m_cr, r.x, r.y, r.width, r.height);
        return;
    }
    // Without a new sub-path the first arc would be joined by a line to a point left over from
    // earlier path building. The arcs then run clockwise from the top right, and Cairo adds the
    // straight sides between them.
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, r.maxX() - rad, r.y + rad, rad, -M_PI / 2, 0);
    cairo_arc(m_cr, r.maxX() - rad, r.maxY() - rad, rad, 0, M_PI / 2);
    cairo_arc(m_cr, r.x + rad, r.maxY() - rad, rad, M_PI / 2, M_PI);
    cairo_arc(m_cr, r.x + rad, r.y + rad, rad, M_PI, 3 * M_PI / 2);
    cairo_close_path(m_cr);
}

void Canvas::fillRoundedRect(const Rect& r, double radius, const Color& c)
{
    if (c.isClear() || r.isEmpty())
        return;
    setColor(m_cr, c);
    roundedPath(r, radius);
    cairo_fill(m_cr);
}

void Canvas::strokeRect(const Rect& r, const Color& c, double lineWidth)
{
    strokeRoundedRect(r, 0, c, lineWidth);
}

void Canvas::strokeRoundedRect(const Rect& r, double radius, const Color& c, double lineWidth)
{
    if (c.isClear() || r.isEmpty() || lineWidth <= 0)
        return;
    setColor(m_cr, c);
    cairo_set_line_width(m_cr, lineWidth);
    // The line lies inside the rectangle.
    roundedPath(r.insetBy(lineWidth / 2, lineWidth / 2), radius);
    // Half the line falls on either side of the path: at width 2 the path sits 1 inside the edge
    // and the ink covers 0 to 2.
    cairo_stroke(m_cr);
}

void Canvas::fillEllipse(const Rect& r, const Color& c)
{
    if (c.isClear() || r.isEmpty())
        return;
    // The ellipse is a unit circle under a stretched matrix: a box at (10, 20) sized 40 x 20 gives
    // centre (30, 30) and scales 20 and 10. The path survives the restore, as it is not part of
    // the saved state.
    cairo_save(m_cr);
    cairo_translate(m_cr, r.x + r.width / 2, r.y + r.height / 2);
    cairo_scale(m_cr, r.width / 2, r.height / 2);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(m_cr);
    setColor(m_cr, c);
    cairo_fill(m_cr);
}

void Canvas::fillRects(const std::vector<Rect>& rects, const Color& c)
{
    if (c.isClear() || rects.empty())
        return;
    // On pixels that take them straight, the boxes are written without Cairo.
    if (auto pixels = PixelTarget::of(m_cr)) {
        pixels->fill(rects, c);
        return;
    }
    // Edges on whole device pixels: Cairo fills pixel-aligned boxes without its scan converter.
    // A vector target (a PDF) has no pixels and keeps the shapes as they are.
    const bool snap = cairo_surface_get_type(cairo_get_target(m_cr)) == CAIRO_SURFACE_TYPE_IMAGE;
    for (const Rect& r : rects) {
        if (r.isEmpty())
            continue;
        if (!snap) {
            cairo_rectangle(m_cr, r.x, r.y, r.width, r.height);
            continue;
        }
        double x0 = r.x, y0 = r.y, x1 = r.maxX(), y1 = r.maxY();
        cairo_user_to_device(m_cr, &x0, &y0);
        cairo_user_to_device(m_cr, &x1, &y1);
        // Both edges are rounded, not the position and the width, so boxes that share an edge
        // still meet: 0 to 10.4 and 10.4 to 20 both use 10.
        x0 = std::round(x0), y0 = std::round(y0), x1 = std::round(x1), y1 = std::round(y1);
        // A thin box can round to nothing, as 10.2 to 10.4 does, and is widened to one pixel so
        // that it stays visible.
        if (x1 == x0)
            x1 += 1;
        if (y1 == y0)
            y1 += 1;
        // The path is built through the current matrix, so the rounded corners go back to user
        // coordinates first.
        cairo_device_to_user(m_cr, &x0, &y0);
        cairo_device_to_user(m_cr, &x1, &y1);
        cairo_rectangle(m_cr, x0, y0, x1 - x0, y1 - y0);
    }
    setColor(m_cr, c);
    cairo_fill(m_cr);
}

void Canvas::fillEllipses(const std::vector<Rect>& rects, const Color& c)
{
    if (c.isClear() || rects.empty())
        return;
    for (const Rect& r : rects) {
        if (r.isEmpty())
            continue;
        cairo_save(m_cr);
        cairo_translate(m_cr, r.x + r.width / 2, r.y + r.height / 2);
        cairo_scale(m_cr, r.width / 2, r.height / 2);
        // Each circle starts its own sub-path; otherwise a line would join it to the end of the
        // one before and be filled too.
        cairo_new_sub_path(m_cr);
        cairo_arc(m_cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(m_cr);
    }
    setColor(m_cr, c);
    // One fill covers the union of the circles, so a translucent colour does not darken where they
    // overlap.
    cairo_fill(m_cr);
}

void Canvas::fillPolygons(const std::vector<std::vector<Point>>& polygons, const Color& c)
{
    if (c.isClear() || polygons.empty())
        return;
    for (const auto& points : polygons) {
        // Fewer than three points enclose no area. Under Cairo's default winding rule, overlapping
        // polygons wound the same way merge, while opposite ones cancel where they overlap.
        if (points.size() < 3)
            continue;
        cairo_move_to(m_cr, points[0].x, points[0].y);
        for (std::size_t i = 1; i < points.size(); ++i)
            cairo_line_to(m_cr, points[i].x, points[i].y);
        cairo_close_path(m_cr);
    }
    setColor(m_cr, c);
    cairo_fill(m_cr);
}

void Canvas::fillDots(const std::vector<Point>& centres, double diameter, const Color& c)
{
    if (c.isClear() || centres.empty() || diameter <= 0)
        return;
    cairo_surface_t* target = cairo_get_target(m_cr);
    double ux = 1, uy = 1;
    cairo_user_to_device_distance(m_cr, &ux, &uy);
    // Only an unturned, unstretched picture can take stamps.
    cairo_matrix_t matrix;
    cairo_get_matrix(m_cr, &matrix);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE || matrix.xy != 0 || matrix.yx != 0 || matrix.xx != matrix.yy) {
        std::vector<Rect> rects;
        rects.reserve(centres.size());
        for (const Point& p : centres)
            rects.push_back({ p.x - diameter / 2, p.y - diameter / 2, diameter, diameter });
        fillEllipses(rects, c);
        return;
    }
    const double pixels = diameter * ux;
    // Rounding up and adding 2 leaves at least a pixel of margin on each side for the antialiased
    // rim: diameter 3 at scale 2 is 6 pixels in a stamp of 8.
    const int side = static_cast<int>(std::ceil(pixels)) + 2;
    const std::vector<std::uint32_t>& stamp = dotStamp(side, pixels, c);
    // Inside this block `pixels` is the target, hiding the diameter of the same name.
    if (auto pixels = PixelTarget::of(m_cr)) {
        pixels->stamp(stamp.data(), side, centres);
        return;
    }
    // The places are worked out while the canvas's own matrix is still set, since the identity
    // matrix below would leave user_to_device nothing to convert. A centre at 10.3 with a side of
    // 8 puts the stamp at 6.
    std::vector<Point> places;
    places.reserve(centres.size());
    for (const Point& p : centres) {
        double x = p.x, y = p.y;
        cairo_user_to_device(m_cr, &x, &y);
        places.push_back({ std::round(x - side / 2.0), std::round(y - side / 2.0) });
    }
    // Cairo only reads the stamp here.
    cairo_surface_t* dot = cairo_image_surface_create_for_data(const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(stamp.data())), CAIRO_FORMAT_ARGB32, side, side, side * 4);
    cairo_save(m_cr);
    // In device coordinates the stamp lands pixel for pixel without resampling. The clip is
    // unaffected by the change of matrix.
    cairo_identity_matrix(m_cr);
    for (const Point& place : places) {
        const double x = place.x, y = place.y;
        cairo_set_source_surface(m_cr, dot, x, y);
        cairo_rectangle(m_cr, x, y, side, side);
        cairo_fill(m_cr);
    }
    // Restoring also brings back the earlier source, so the context stops referring to the stamp's
    // memory, which dotStamp may later free.
    cairo_restore(m_cr);
    cairo_surface_destroy(dot);
}

void Canvas::drawLine(Point from, Point to, const Color& c, double lineWidth)
{
    setColor(m_cr, c);
    cairo_set_line_width(m_cr, lineWidth);
    cairo_move_to(m_cr, from.x, from.y);
    cairo_line_to(m_cr, to.x, to.y);
    cairo_stroke(m_cr);
}

void Canvas::fillPolygon(const std::vector<Point>& points, const Color& c)
{
    if (points.size() < 3)
        return;
    setColor(m_cr, c);
    cairo_move_to(m_cr, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
        cairo_line_to(m_cr, points[i].x, points[i].y);
    cairo_close_path(m_cr);
    cairo_fill(m_cr);
}

void Canvas::strokePolyline(const std::vector<Point>& points, const Color& c, double lineWidth)
{
    if (points.size() < 2)
        return;
    setColor(m_cr, c);
    cairo_set_line_width(m_cr, lineWidth);
    // Round joins keep sharp turns from growing long miter spikes.
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(m_cr, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
        cairo_line_to(m_cr, points[i].x, points[i].y);
    cairo_stroke(m_cr);
}

void Canvas::fillGradient(const Rect& r, const Color& top, const Color& bottom)
{
    if (r.isEmpty())
        return;
    // The gradient runs in user coordinates from the top edge of the box to its bottom edge, so
    // stop 0 is at r.y and stop 1 at r.maxY().
    cairo_pattern_t* p = cairo_pattern_create_linear(0, r.y, 0, r.maxY());
    cairo_pattern_add_color_stop_rgba(p, 0, top.red, top.green, top.blue, top.alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.red, bottom.green, bottom.blue, bottom.alpha);
    cairo_set_source(m_cr, p);
    cairo_rectangle(m_cr, r.x, r.y, r.width, r.height);
    cairo_fill(m_cr);
    // The context holds its own reference to the pattern, so this gives up only the one from
    // creation.
    cairo_pattern_destroy(p);
}

void Canvas::drawImage(const Image& image, const Rect& r, double alpha)
{
    drawPixels(image, r, alpha, false);
}

void Canvas::drawImageUpright(const Image& image, const Rect& r, double alpha)
{
    drawPixels(image, r, alpha, true);
}

bool Canvas::drawPlaced(const Image& image, const Rect& r, double alpha)
{
    // The picture's matrix as drawPixels would set it, if it only scales and moves; not
    // inside a layer, whose pixels are not the device's.
    cairo_matrix_t m;
    cairo_get_matrix(m_cr, &m);
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0 || cairo_get_group_target(m_cr) != cairo_get_target(m_cr))
        return false;
    // The device pixels the drawing touches: the picture's box within the clip's.
    double left = r.x, top = r.y, right = r.maxX(), bottom = r.maxY();
    double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    cairo_clip_extents(m_cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
    cairo_user_to_device(m_cr, &left, &top);
    cairo_user_to_device(m_cr, &right, &bottom);
    cairo_user_to_device(m_cr, &clipLeft, &clipTop);
    cairo_user_to_device(m_cr, &clipRight, &clipBottom);
    // Bounds go outward to whole pixels, but a tiny rounding error must not add a row or column:
    // 10.0000001 rounded up stays 10, and 9.9999999 rounded down gives 10.
    auto outward = [](double v, bool up) { return static_cast<int>(up ? std::ceil(v - 1e-6) : std::floor(v + 1e-6)); };
    // This turns m into the map from picture pixels to device pixels. At canvas scale 2, a 200
    // pixel wide picture in a box at x 10, 50 wide, gets xx 0.5 and x0 20.
    cairo_matrix_translate(&m, r.x, r.y);
    cairo_matrix_scale(&m, r.width / image.pixelWidth(), r.height / image.pixelHeight());
    auto placed = image.drawnAt({ m.xx, m.yy, m.x0, m.y0, outward(std::max(left, clipLeft), false), outward(std::max(top, clipTop), false),
        outward(std::min(right, clipRight), true), outward(std::min(bottom, clipBottom), true) });
    if (!placed)
        return false;
    cairo_save(m_cr);
    // The clip is set under the canvas's matrix, before the switch to device coordinates.
    cairo_rectangle(m_cr, r.x, r.y, r.width, r.height);
    cairo_clip(m_cr);
    cairo_identity_matrix(m_cr);
    // The copy starts at the device's own origin, not at the box, so it is laid at (0, 0) and
    // needs no filter.
    cairo_set_source_surface(m_cr, placed->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_FAST);
    if (alpha >= 1)
        cairo_paint(m_cr);
    else
        cairo_paint_with_alpha(m_cr, alpha);
    cairo_restore(m_cr);
    return true;
}

void Canvas::drawPixels(const Image& original, const Rect& r, double alpha, bool upright)
{
    if (r.isEmpty() || alpha <= 0 || original.pixelWidth() <= 0 || original.pixelHeight() <= 0)
        return;
    bool turn = upright && original.orientation() != ImageOrientation::Up;
    bool swap = turn && static_cast<int>(original.orientation()) >= 5;
    // A picture much larger than where it goes is drawn from a reduced copy (asked for in
    // upright terms, which for the stored pixels of a turned photo means the sides swapped).
    double ux = 1, uy = 1;
    cairo_user_to_device_distance(m_cr, &ux, &uy);
    int wantW = static_cast<int>(std::ceil(r.width * std::abs(ux)));
    int wantH = static_cast<int>(std::ceil(r.height * std::abs(uy)));
    bool storedTurned = static_cast<int>(original.orientation()) >= 5;
    // reducedFor expects upright sizes. A turned photo stored as 4000 x 3000 and drawn as stored
    // at 400 x 300 therefore asks for 300 x 400, and gets a copy stored as 400 x 300.
    auto reduced = (storedTurned && !upright) ? original.reducedFor(wantH, wantW) : original.reducedFor(wantW, wantH);
    if (!reduced && !turn && drawPlaced(original, r, alpha))
        return;
    const Image& image = reduced ? *reduced : original;
    if (!turn && alpha >= 1)
        if (auto pixels = PixelTarget::of(m_cr); pixels && pixels->lay(image.surface(), r))
            return;
    cairo_save(m_cr);
    cairo_rectangle(m_cr, r.x, r.y, r.width, r.height);
    cairo_clip(m_cr);
    cairo_translate(m_cr, r.x, r.y);
    // Upright width and height of the pixels really drawn, which may be the reduced copy's; the
    // scale below fits these to the box.
    double uw = swap ? image.pixelHeight() : image.pixelWidth();
    double uh = swap ? image.pixelWidth() : image.pixelHeight();
    cairo_scale(m_cr, r.width / uw, r.height / uh);
    if (turn) {
        double m[6];
        // The transform takes the stored size of `image`, not of the original, or a reduced copy
        // would be shifted out of the box.
        Image::orientationTransform(image.orientation(), image.pixelWidth(), image.pixelHeight(), m);
        cairo_matrix_t matrix;
        cairo_matrix_init(&matrix, m[0], m[1], m[2], m[3], m[4], m[5]);
        cairo_transform(m_cr, &matrix);
    }
    cairo_set_source_surface(m_cr, image.surface(), 0, 0);
    // Edges are padded so a stretched picture does not fade out at its border.
    cairo_pattern_set_extend(cairo_get_source(m_cr), CAIRO_EXTEND_PAD);
    // Drawn at (about) its own resolution a picture needs no smoothing.
    double sx = r.width * std::abs(ux) / uw;
    double sy = r.height * std::abs(uy) / uh;
    // A copy 400 wide drawn over 399.5 pixels has a ratio of 0.99875 and counts as exact.
    bool exact = std::abs(sx - 1) < 0.01 && std::abs(sy - 1) < 0.01;
    cairo_pattern_set_filter(cairo_get_source(m_cr), exact ? CAIRO_FILTER_FAST : CAIRO_FILTER_GOOD);
    if (alpha >= 1)
        cairo_paint(m_cr);
    else
        cairo_paint_with_alpha(m_cr, alpha);
    cairo_restore(m_cr);
}

Canvas::PictureRun::PictureRun(Canvas& canvas)
    : m_canvas(canvas)
    , m_pixels(PixelTarget::of(canvas.m_cr))
{
}

void Canvas::PictureRun::draw(const Image& image, const Rect& rect)
{
    if (m_pixels && m_pixels->lay(image.surface(), rect))
        return;
    // From the first picture that cannot be laid, the rest of the run goes through Cairo, because
    // the target is dropped here and not looked up again.
    m_pixels.reset();
    m_canvas.drawImage(image, rect);
}

std::optional<int> Canvas::PictureRun::laidTop(const Image& image, const Rect& rect) const
{
    return m_pixels ? m_pixels->laidTop(image.surface(), rect) : std::nullopt;
}

void Canvas::PictureRun::drawRows(const Image& image, const Rect& rect, int first, int end)
{
    if (m_pixels && m_pixels->lay(image.surface(), rect, first, end))
        return;
    m_pixels.reset();
    // The fallback draws the whole picture; the extra rows are the ones that later drawing covers.
    m_canvas.drawImage(image, rect);
}

std::shared_ptr<TextLayout> Canvas::layoutFor(const TextSpec& spec)
{
    return m_cache ? m_cache->layout(spec) : TextLayout::create(spec);
}

Size Canvas::drawText(const TextSpec& spec, const Rect& box, const Color& color, bool centerVertically)
{
    // Nothing is laid out for empty or invisible text, and the size returned is zero.
    if (spec.text.empty() || color.isClear())
        return {};
    auto layout = layoutFor(spec);
    Size s = layout->size();
    double y = box.y;
    // Text taller than the box gets a negative offset and sticks out equally above and below:
    // height 30 in a box of 20 starts 5 higher.
    if (centerVertically)
        y += (box.height - s.height) / 2;
    layout->draw(m_cr, { box.x, y }, color);
    return s;
}

}
