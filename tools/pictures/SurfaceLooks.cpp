/*
 * Paints the surfaces that other pictures and controls sit on, steered by the size and the details
 * of a PictureSpec. Cairo has no layers, so the order of calls is the stacking order: the base
 * fill comes first, then ornaments and boxes, then icons, and captions last where a look has them.
 * Shapes are mostly laid down as a Cairo path and then filled or stroked through the canvas.
 * Colours come from the shared palette and, for backgrounds and cards, from the tint of the
 * picture. Details that are absent leave their part out or select the default form.
 */
#include "tools/pictures/SurfaceLooks.h"

#include "tools/pictures/IconPainter.h"
#include "tools/pictures/LookKit.h"
#include "tools/pictures/Palette.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace velnor::pictures::looks {

using namespace lookkit;

namespace {

// A row that opens a picker: a box with a chevron, unless a glyph (a calendar, a drop-down
// mark) already says what the row does.
void paintTapRow(PictureCanvas& canvas, const Rect& rect, const std::vector<Placement>& glyphs)
{
    paintInputBox(canvas, rect);
    // One glyph touching the row is enough to leave out the chevron. The glyph itself is painted
    // later, by paintBackgroundDetails.
    for (const auto& glyph : glyphs) {
        if (intersects(glyph.rect, rect))
            return;
    }
    // The chevron is at most 16 points and otherwise leaves 4 points above and below: a row 20
    // high gets one of 12, ending 6 points from the right edge.
    double side = std::min(16.0, rect.h - 8);
    IconPainter::draw(canvas.context(), "chevron", {rect.right() - side - 6, rect.midY() - side / 2, side, side}, Palette::accentSoft);
}

void paintBabyHeader(PictureCanvas& canvas, const Color& tint)
{
    // These coordinates are fixed and do not follow the picture's size. The panel starts 14 points
    // above the top edge, which cuts off most of its upper rounding, and ends at y 92.
    canvas.fillRoundedVertical({6, -14, 308, 106}, 16, tint.lighter(0.62), tint.lighter(0.82));
    Rect frame{21, 1, 88, 88};
    canvas.shadowRounded(frame, 12, 3, 1.5);
    canvas.fillRounded(frame, 12, Palette::white);
    // Leaves a white border of 4 points inside the frame. The icon below shares the frame's
    // centre, 65,45.
    canvas.fillRounded({25, 5, 80, 80}, 9, Palette::petal);
    IconPainter::draw(canvas.context(), "babyface", {37, 17, 56, 56}, tint.darker(0.2).withAlpha(0.45));
    cairo_t* cr = canvas.context();
    cairo_move_to(cr, 160, 33);
    cairo_line_to(cr, 304, 33);
    canvas.stroke(tint.withAlpha(0.7), 1.2);
    IconPainter::draw(cr, "heart", {292, 8, 14, 14}, tint.darker(0.1));
}

// Soft rolling waves along the bottom edge of a full-screen background.
void paintWaves(PictureCanvas& canvas, const PictureSpec& spec)
{
    cairo_t* cr = canvas.context();
    const struct {
        double height;
        double phase;
        Color color;
    } layers[] = {
        {86, 0.0, Palette::accentSoft.withAlpha(0.28)},
        {58, 1.7, Palette::accentSoft.withAlpha(0.40)},
        {30, 3.1, Palette::white.withAlpha(0.70)},
    };
    // The layers run from tallest to lowest, so each lower wave is painted over the one behind it.
    for (const auto& layer : layers) {
        double base = spec.height - layer.height;
        cairo_move_to(cr, 0, spec.height);
        // Samples the curve every 4 points; 2.4 pi across the width makes 1.2 waves. The swing is
        // 9 points, so even the 30-point layer stays at least 21 points above the bottom and the
        // outline does not cross itself.
        for (double x = 0; x <= spec.width; x += 4)
            cairo_line_to(cr, x, base + 9 * std::sin(x / spec.width * 2.4 * M_PI + layer.phase));
        cairo_line_to(cr, spec.width, spec.height);
        cairo_close_path(cr);
        canvas.fill(layer.color);
    }
}

// A soft white glow behind a centre piece.
void paintHalo(PictureCanvas& canvas, const Rect& rect)
{
    cairo_t* cr = canvas.context();
    // The longer side sets the radius: a 60 by 40 rectangle glows 30 points out, beyond its top
    // and bottom, with an even core of 6 points.
    double r = std::max(rect.w, rect.h) / 2;
    cairo_pattern_t* glow = cairo_pattern_create_radial(rect.midX(), rect.midY(), r * 0.2, rect.midX(), rect.midY(), r);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
    // Without a new sub-path, Cairo would join any leftover current point to the start of the arc
    // with a line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, rect.midX(), rect.midY(), r, 0, 2 * M_PI);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    // The context holds its own reference to its source, so this releases just the one from the
    // create call.
    cairo_pattern_destroy(glow);
}

void paintBackgroundDetails(PictureCanvas& canvas, const PictureSpec& spec, const Color& tint)
{
    cairo_t* cr = canvas.context();
    if (spec.detail("waves") == "1")
        paintWaves(canvas, spec);
    for (const auto& rect : rectsOf(spec, "halo"))
        paintHalo(canvas, rect);
    if (spec.detail("header") == "baby")
        paintBabyHeader(canvas, tint);
    for (const auto& rect : rectsOf(spec, "cards"))
        paintPaperCard(canvas, rect);
    for (const auto& rect : rectsOf(spec, "notecard")) {
        paintPaperCard(canvas, rect, 10);
        // Rules start 30 points down and stop 8 short of the bottom: a card 100 high gets them at
        // 30, 52 and 74. They gather in one path, which the stroke after the loop draws.
        for (double y = rect.y + 30; y < rect.bottom() - 8; y += 22) {
            cairo_move_to(cr, rect.x + 12, y);
            cairo_line_to(cr, rect.right() - 12, y);
        }
        canvas.stroke(Palette::line.withAlpha(0.55), 0.7);
        canvas.fillRounded({rect.midX() - 28, rect.y - 6, 56, 13}, 3, Palette::accentSoft.withAlpha(0.55));
    }
    for (const auto& rect : rectsOf(spec, "rows"))
        paintTapRow(canvas, rect, placementsOf(spec, "glyphs"));
    for (const auto& rect : rectsOf(spec, "boxes"))
        paintInputBox(canvas, rect);
    for (const auto& rect : rectsOf(spec, "photo")) {
        canvas.fillRounded(rect, 8, Palette::petal);
        // The inset is half the 1.5-point stroke, so the dashes stay inside the rectangle.
        canvas.roundedRect(rect.inset(0.75), 8);
        double dash[] = {4, 3};
        cairo_set_dash(cr, dash, 2, 0);
        canvas.stroke(Palette::accentSoft, 1.5);
        // A dash pattern stays set in the context, so without this reset later strokes would be
        // dashed too.
        cairo_set_dash(cr, nullptr, 0, 0);
        IconPainter::draw(cr, "camera", {rect.midX() - 14, rect.y + 12, 28, 28}, Palette::accentSoft);
    }
    for (const auto& line : wordsOf(spec.detail("lines"))) {
        // A line is written as x,y,length, and the added ",0" makes it a rectangle that
        // parseRectList accepts. "20,100,280" becomes a dotted line from 20,100 to 300,100. An
        // entry that does not parse is skipped.
        auto rect = parseRectList(line + ",0");
        if (!rect || rect->empty())
            continue;
        const Rect& r = rect->front();
        cairo_move_to(cr, r.x, r.y);
        cairo_line_to(cr, r.x + r.w, r.y);
        double dash[] = {2, 3};
        cairo_set_dash(cr, dash, 2, 0);
        canvas.stroke(Palette::accentSoft, 1.2);
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    // The placement's name is the text to show, and its height is the diameter: "3@10,20,18,18"
    // puts a 3 in a circle of radius 9 around 19,29.
    for (const auto& number : placementsOf(spec, "numbers")) {
        canvas.fillCircle(number.rect.midX(), number.rect.midY(), number.rect.h / 2, tint);
        canvas.text(number.name, number.rect, {9, true, Palette::white, TextAlign::Center});
    }
    paintIcons(canvas, spec, "icons", tint.darker(0.08));
    paintIcons(canvas, spec, "glyphs", Palette::accentSoft);
}

}

void paintBackground(PictureCanvas& canvas, const PictureSpec& spec)
{
    Color tint = tintOf(spec);
    cairo_rectangle(canvas.context(), 0, 0, spec.width, spec.height);
    canvas.fillVertical(whole(spec), Palette::cream, Palette::petal);
    std::string pattern = spec.detail("pattern");
    if (!pattern.empty())
        paintPattern(canvas, spec, pattern);
    paintBackgroundDetails(canvas, spec, tint);
    paintCaptions(canvas, spec, tint);
}

void paintNavbar(PictureCanvas& canvas, const PictureSpec& spec)
{
    cairo_t* cr = canvas.context();
    cairo_rectangle(cr, 0, 0, spec.width, spec.height);
    canvas.fillVertical(whole(spec), Palette::paper, Palette::blush);
    // The dots stand at x 12, 36, 60 and so on, half a step in from the left, so a bar 960 wide
    // holds 40 of them with equal margins.
    for (double x = 12; x < spec.width; x += 24)
        canvas.fillCircle(x, spec.height - 7, 1.0, Palette::accentSoft.withAlpha(0.22));
    cairo_rectangle(cr, 0, spec.height - 2, spec.width, 2);
    canvas.fill(Palette::accentSoft);
}

// The address-book picker's bar: the same light bar as the app's own, so the pink-tinted bar
// buttons stand out on it.
void paintPatternTile(PictureCanvas& canvas, const PictureSpec& spec)
{
    cairo_t* cr = canvas.context();
    cairo_rectangle(cr, 0, 0, spec.width, spec.height);
    canvas.fillVertical(whole(spec), Palette::paper, Palette::blush);
    // On a tile 24 points wide the dot falls at x 12, so tiles repeated side by side give the same
    // row of dots as paintNavbar.
    canvas.fillCircle(spec.width / 2, spec.height - 7, 1.0, Palette::accentSoft.withAlpha(0.22));
    cairo_rectangle(cr, 0, spec.height - 2, spec.width, 2);
    canvas.fill(Palette::accentSoft);
}

void paintHeaderBar(PictureCanvas& canvas, const PictureSpec& spec)
{
    cairo_t* cr = canvas.context();
    // Any other style, or none, gives the accent-coloured bar without a bottom rule. The icon
    // colour below must follow the same choice to stay visible.
    bool light = spec.detail("style") == "light";
    cairo_rectangle(cr, 0, 0, spec.width, spec.height);
    if (light) {
        canvas.fillVertical(whole(spec), Palette::paper, Palette::blush);
        cairo_rectangle(cr, 0, spec.height - 1.5, spec.width, 1.5);
        canvas.fill(Palette::accentSoft);
    } else {
        canvas.fillVertical(whole(spec), Palette::accent.lighter(0.12), Palette::accentSoft.darker(0.05));
    }
    paintIcons(canvas, spec, "icons", light ? Palette::accentSoft : Palette::white.withAlpha(0.9));
    paintCaptions(canvas, spec, tintOf(spec));
}

void paintCard(PictureCanvas& canvas, const PictureSpec& spec)
{
    Color tint = tintOf(spec);
    // The margin leaves room for the outline, which is centred on the card's edge and reaches half
    // a point beyond it.
    Rect card = whole(spec).inset(1.5);
    canvas.shadowRounded(card, 10, 1.5, 0.8);
    canvas.fillRounded(card, 10, Palette::white);
    // The band is the default; only "none" replaces it with the narrow bar at the left.
    if (spec.detail("band") != "none") {
        canvas.save();
        canvas.roundedRect(card, 10);
        // The clip cuts the square band to the card's rounded top corners. Clips in Cairo can only
        // shrink, so the save and restore around it are what let the rest of the card be painted.
        cairo_clip(canvas.context());
        cairo_rectangle(canvas.context(), card.x, card.y, card.w, 28);
        canvas.fillVertical({card.x, card.y, card.w, 28}, tint.lighter(0.55), tint.lighter(0.72));
        canvas.restore();
    } else {
        cairo_rectangle(canvas.context(), card.x, card.y + 6, 3.5, card.h - 12);
        canvas.fill(tint);
    }
    // Drawn after the band, which would otherwise cover the inner half of the outline.
    canvas.strokeRounded(card, 10, tint.lighter(0.35), 1);
    for (const auto& rect : rectsOf(spec, "boxes"))
        canvas.fillRounded(rect, 5, tint.lighter(0.86));
    paintIcons(canvas, spec, "icons", tint.darker(0.12));
    paintCaptions(canvas, spec, tint);
}

void paintListRow(PictureCanvas& canvas, const PictureSpec& spec)
{
    cairo_t* cr = canvas.context();
    cairo_rectangle(cr, 0, 0, spec.width, spec.height);
    canvas.fillVertical(whole(spec), Palette::white, Palette::petal);
    cairo_rectangle(cr, 0, spec.height - 1, spec.width, 1);
    canvas.fill(Palette::line);
    // Stops one point short of the bottom so that the strip does not cover the divider.
    cairo_rectangle(cr, 0, 0, 4, spec.height - 1);
    canvas.fill(Palette::accentSoft);
    for (const auto& rect : rectsOf(spec, "well")) {
        canvas.fillRounded(rect, 6, Palette::blush);
        IconPainter::draw(cr, "video", rect.inset(12), Palette::accentSoft.withAlpha(0.7));
    }
    // The chevron is 18 points wide and starts 24 from the right edge, which leaves a margin of 6;
    // taking off 9 centres it in the height.
    if (spec.detail("chevron") == "1")
        IconPainter::draw(cr, "chevron", {spec.width - 24, spec.height / 2 - 9, 18, 18}, Palette::accentSoft);
    paintIcons(canvas, spec, "icons", Palette::accentSoft);
}

}
