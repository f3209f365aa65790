#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/PixelTarget.h"
#include "platform/graphics/TextLayout.h"

#include <memory>
#include <optional>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class Image;
class TextLayoutCache;

// Drawing on an Image in points: the canvas scales by the image's scale, so callers
// never think in pixels. A thin layer over a Cairo context; text goes through a
// layout cache when one is given.
class Canvas {
public:
    explicit Canvas(Image& target, TextLayoutCache* cache = nullptr);
    // Drawing on any Cairo surface (a PDF page) in its own units, `scale` of them a point.
    Canvas(cairo_surface_t* surface, double scale, TextLayoutCache* cache = nullptr);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* context() const { return m_cr; }
    TextLayoutCache* textCache() const { return m_cache; }
    double scale() const { return m_scale; }

    void save();
    void restore();
    void translate(double dx, double dy);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    // Later drawing is limited to `rect` (until the matching restore).
    void clip(const Rect& rect);
    void clipRounded(const Rect& rect, double radius);
    // The part of the current coordinates that drawing can still reach (the clip's bounds).
    Rect clipBounds() const;
    // Drawing between these two is composed as one layer at `alpha`.
    void beginLayer();
    void endLayer(double alpha);

    void clearAll(const Color& color);
    void fillRect(const Rect& rect, const Color& color);
    void fillRoundedRect(const Rect& rect, double radius, const Color& color);
    void strokeRect(const Rect& rect, const Color& color, double lineWidth = 1);
    void strokeRoundedRect(const Rect& rect, double radius, const Color& color, double lineWidth = 1);
    void fillEllipse(const Rect& rect, const Color& color);
    // Many shapes of one colour filled as one path: far cheaper than one call each (the
    // marks of a chart). On a picture the rectangles' edges are moved to whole pixels (at
    // least one pixel high and wide), which Cairo fills fastest.
    void fillRects(const std::vector<Rect>& rects, const Color& color);
    void fillEllipses(const std::vector<Rect>& rects, const Color& color);
    void fillPolygons(const std::vector<std::vector<Point>>& polygons, const Color& color);
    // Round dots of one size and colour at the points. On a picture one dot is drawn once and
    // stamped at each place (whole pixels); a PDF gets each as a vector circle.
    void fillDots(const std::vector<Point>& centres, double diameter, const Color& color);
    void drawLine(Point from, Point to, const Color& color, double lineWidth = 1);
    // A closed shape through the points, filled; and an open line through them.
    void fillPolygon(const std::vector<Point>& points, const Color& color);
    void strokePolyline(const std::vector<Point>& points, const Color& color, double lineWidth = 1);
    // Fills `rect` with a vertical gradient from `top` to `bottom`.
    void fillGradient(const Rect& rect, const Color& top, const Color& bottom);

    // The whole image's pixels, as stored, stretched to `rect` (the orientation flag is not
    // looked at: code that turns photos itself draws with this).
    void drawImage(const Image& image, const Rect& rect, double alpha = 1);
    // The whole image shown the way up its orientation says, stretched to `rect` (what image
    // views and buttons do).
    void drawImageUpright(const Image& image, const Rect& rect, double alpha = 1);

    // Text laid out for `spec` (through the cache when there is one) at the top-left of `box`,
    // centred vertically in it when `centerVertically`.
    Size drawText(const TextSpec& spec, const Rect& box, const Color& color, bool centerVertically = false);
    std::shared_ptr<TextLayout> layoutFor(const TextSpec& spec);

    // Pictures drawn one after another with nothing else drawn between, under one transform
    // and clip (the marks of a timeline column), each as drawImage draws it. The pixels the
    // canvas draws on are looked at once for the whole run, and each picture that falls one on
    // one onto them is laid there straight.
    class PictureRun {
    public:
        explicit PictureRun(Canvas& canvas);
        void draw(const Image& image, const Rect& rect);
        // The pixel row the top of `image` lands on where it is laid straight over `rect`;
        // none where draw would go through Cairo.
        std::optional<int> laidTop(const Image& image, const Rect& rect) const;
        // Only the rows [first, end) of a picture that laidTop said is laid straight: the
        // others are known to be covered by opaque pixels drawn later.
        void drawRows(const Image& image, const Rect& rect, int first, int end);

    private:
        Canvas& m_canvas;
        // None when the canvas's pixels cannot be written straight, or once a picture of the
        // run was drawn through Cairo (which must see the pixels written before it).
        std::optional<PixelTarget> m_pixels;
    };

private:
    void roundedPath(const Rect& rect, double radius);
    // Draws a picture from its copy made for where it lands (Image::drawnAt); false when it
    // has none there.
    bool drawPlaced(const Image& image, const Rect& rect, double alpha);
    void drawPixels(const Image& image, const Rect& rect, double alpha, bool upright);

    cairo_t* m_cr = nullptr;
    TextLayoutCache* m_cache = nullptr;
    double m_scale = 1;
};

}
