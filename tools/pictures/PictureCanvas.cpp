/*
 * Wraps a Cairo context, which it does not own, with shape and text drawing. Shape methods build a
 * path and then consume it with a fill or stroke, while the bare fill and stroke methods work on
 * whatever path the caller has built. Text is measured with Pango and reduced in steps until it
 * fits, then placed by its measured size. The canvas remembers the smallest size used, so one
 * canvas per picture gives a record for that picture.
 */
#include "tools/pictures/PictureCanvas.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <pango/pangocairo.h>

namespace velnor::pictures {

namespace {

void setColor(cairo_t* cr, const Color& color)
{
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
}

// Code points of a UTF-8 text, each as its own UTF-8 string (for vertical setting).
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The first byte tells the length: 0xE4 starts a three-byte character. The text must be
        // valid UTF-8, because a stray continuation byte would be taken for the start of a
        // two-byte one. A combining mark becomes an entry of its own.
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

// The caller owns the layout returned and must release it with g_object_unref.
PangoLayout* makeLayout(cairo_t* cr, const std::string& text, double size, bool bold)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Without hinting, glyph shapes and advances are not rounded to pixels, so text measures
    // nearly the same in points at 1x and 2x and shrinks alike in both.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    // The font options changed after the layout was created, and Pango requires this call for the
    // layout to notice.
    pango_layout_context_changed(layout);

    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, PictureCanvas::kFontFamily);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is in canvas units and does not depend on the font map's resolution.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

}

void PictureCanvas::roundedRect(const Rect& rect, double radius)
{
    // A 100 by 20 rectangle asked for radius 12 gets 10, so opposite corners cannot overlap.
    radius = std::max(0.0, std::min({radius, rect.w / 2, rect.h / 2}));
    // cairo_arc draws a line from the current point to its start. A new sub-path prevents that for
    // the first corner, while the later arcs use it to draw the straight sides. Earlier sub-paths
    // are kept, which lets paintFrame nest two rectangles.
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, rect.right() - radius, rect.y + radius, radius, -M_PI / 2, 0);
    cairo_arc(m_cr, rect.right() - radius, rect.bottom() - radius, radius, 0, M_PI / 2);
    cairo_arc(m_cr, rect.x + radius, rect.bottom() - radius, radius, M_PI / 2, M_PI);
    cairo_arc(m_cr, rect.x + radius, rect.y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(m_cr);
}

void PictureCanvas::fill(const Color& color)
{
    setColor(m_cr, color);
    cairo_fill(m_cr);
}

void PictureCanvas::fillPreserve(const Color& color)
{
    // The path stays in place for a following stroke; the caller has to consume it, or it joins
    // the next shape.
    setColor(m_cr, color);
    cairo_fill_preserve(m_cr);
}

void PictureCanvas::stroke(const Color& color, double width)
{
    setColor(m_cr, color);
    cairo_set_line_width(m_cr, width);
    cairo_stroke(m_cr);
}

void PictureCanvas::fillVertical(const Rect& rect, const Color& top, const Color& bottom)
{
    // The rectangle sets just where the gradient starts and ends. What gets filled is the current
    // path, so the caller must build one first.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, rect.y, 0, rect.bottom());
    cairo_pattern_add_color_stop_rgba(gradient, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(m_cr, gradient);
    cairo_fill(m_cr);
    cairo_pattern_destroy(gradient);
}

void PictureCanvas::fillRounded(const Rect& rect, double radius, const Color& color)
{
    roundedRect(rect, radius);
    fill(color);
}

void PictureCanvas::fillRoundedVertical(const Rect& rect, double radius, const Color& top, const Color& bottom)
{
    roundedRect(rect, radius);
    fillVertical(rect, top, bottom);
}

void PictureCanvas::strokeRounded(const Rect& rect, double radius, const Color& color, double width)
{
    // A stroke lies half on either side of its path; moving the path in by half the width keeps
    // the line within the rectangle.
    roundedRect(rect.inset(width / 2), radius);
    stroke(color, width);
}

void PictureCanvas::shadowRounded(const Rect& rect, double radius, double blur, double offsetY)
{
    // A few widening translucent layers read as a soft shadow without a blur filter.
    int steps = std::max(1, static_cast<int>(std::ceil(blur)));
    for (int i = steps; i >= 1; --i) {
        double grow = blur * i / steps;
        Rect layer{rect.x - grow / 2, rect.y - grow / 2 + offsetY, rect.w + grow, rect.h + grow};
        roundedRect(layer, radius + grow / 2);
        fill(Color{0.55, 0.25, 0.35, 0.10 / steps * 1.6});
    }
}

void PictureCanvas::fillCircle(double cx, double cy, double radius, const Color& color)
{
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, cx, cy, radius, 0, 2 * M_PI);
    fill(color);
}

void PictureCanvas::fillEllipse(double cx, double cy, double rx, double ry, const Color& color)
{
    cairo_save(m_cr);
    cairo_translate(m_cr, cx, cy);
    cairo_scale(m_cr, rx, ry);
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * M_PI);
    // The path keeps its shape when the scale is undone, since Cairo does not save paths with the
    // state. Both radii must be non-zero, because Cairo rejects a matrix that cannot be inverted.
    cairo_restore(m_cr);
    fill(color);
}

void PictureCanvas::text(const std::string& text, const Rect& rect, const TextStyle& style)
{
    // Leaving here keeps empty text out of the smallest-size record and guarantees at least one
    // character for the division below.
    if (text.empty())
        return;
    if (style.vertical) {
        auto glyphs = characters(text);
        // Five characters of size 14 in a height of 60 get cells of 12 instead of 16.1 and are set
        // at about 10.9. The stack is centred, and each character goes through this method again
        // with vertical off, where it may shrink further to fit the width.
        double step = std::min(style.size * 1.15, rect.h / glyphs.size());
        double top = rect.midY() - step * glyphs.size() / 2;
        TextStyle single = style;
        single.vertical = false;
        single.align = TextAlign::Center;
        single.size = std::min(style.size, step / 1.1);
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            this->text(glyphs[i], {rect.x, top + step * i, rect.w, step}, single);
        return;
    }

    double size = style.size;
    PangoLayout* layout = nullptr;
    int width = 0;
    int height = 0;
    while (true) {
        layout = makeLayout(m_cr, text, size, style.bold);
        pango_layout_get_size(layout, &width, &height);
        // The height may exceed the rectangle by 35 percent, because a line's measured height
        // includes space above and below the glyphs.
        bool fits = width / double(PANGO_SCALE) <= rect.w + 0.01 && height / double(PANGO_SCALE) <= rect.h * 1.35;
        // At 6 points or less the text is drawn even if it spills, so the loop ends. The break
        // keeps the current layout alive for drawing; rejected ones are released on the way.
        if (fits || size <= 6)
            break;
        g_object_unref(layout);
        size -= 0.5;
    }
    // An empty record means no text has been set yet, since empty text never gets this far. On a
    // tie the first text is kept.
    if (m_smallestText.empty() || size < m_smallestTextSize) {
        m_smallestTextSize = size;
        m_smallestText = text;
    }
    double w = width / double(PANGO_SCALE);
    double h = height / double(PANGO_SCALE);
    double x = rect.x;
    // The layout has no width set, so Pango does not wrap or align it; alignment is done here by
    // shifting the left edge.
    if (style.align == TextAlign::Center)
        x = rect.midX() - w / 2;
    else if (style.align == TextAlign::Right)
        x = rect.right() - w;
    double y = rect.midY() - h / 2;

    cairo_save(m_cr);
    setColor(m_cr, style.color);
    cairo_move_to(m_cr, x, y);
    pango_cairo_show_layout(m_cr, layout);
    cairo_restore(m_cr);
    g_object_unref(layout);
}

void PictureCanvas::save()
{
    cairo_save(m_cr);
}

void PictureCanvas::restore()
{
    cairo_restore(m_cr);
}

}
