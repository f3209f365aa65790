/*
 * Paints four looks onto a picture: a calendar page for a stage from 1 to 12, a page with an
 * egg-shaped hole, a red border, and a play mark over a white outline. The generic look signature
 * hands each painter a canvas and a spec, from whose details it takes its stage or geometry, with
 * a fallback. Layers go on in call order, so backgrounds come first and captions, where a look
 * sets them, come last. The painters share nothing but the Cairo context, so drawing state changed
 * for one step has to be put back before the next.
 */
#include "tools/pictures/KeepsakeLooks.h"

#include "tools/pictures/IconPainter.h"
#include "tools/pictures/LookKit.h"
#include "tools/pictures/Palette.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace velnor::pictures::looks {

using namespace lookkit;

namespace {

// The baby inside the womb circle grows with the stage of the page (1 to 12).
void paintBabyInWomb(PictureCanvas& canvas, double cx, double cy, int stage)
{
    cairo_t* cr = canvas.context();
    const Color skin{1.0, 0.80, 0.76};
    const Color skinEdge{0.93, 0.55, 0.60};
    // Stages 1 to 3 are a plain bead of radius 8, 12 or 16 with a highlight at its upper left; the
    // curled figure starts at stage 4.
    if (stage <= 3) {
        double r = 4 + stage * 4;
        canvas.fillCircle(cx, cy, r + 6, Palette::white.withAlpha(0.5));
        canvas.fillCircle(cx, cy, r, skin);
        canvas.fillCircle(cx - r * 0.3, cy - r * 0.3, r * 0.35, Palette::white.withAlpha(0.6));
        return;
    }
    // The scale runs from 0.45 at stage 4 to 1.01 at stage 12. Line widths are scaled too, so the
    // 2.5 outline comes out about 1.1 wide at stage 4.
    double s = 0.45 + (stage - 4) * 0.07;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    // A curled body: the back as one curve, the head as a disc above it.
    cairo_move_to(cr, -10, -30);
    cairo_curve_to(cr, -52, -12, -44, 52, 6, 54);
    cairo_curve_to(cr, 44, 56, 50, 18, 26, 4);
    cairo_curve_to(cr, 14, -4, 6, -14, -10, -30);
    cairo_close_path(cr);
    // The path must survive the fill because the outline below strokes the same curve.
    canvas.fillPreserve(skin);
    canvas.stroke(skinEdge, 2.5);
    // Drawn after the body so that the disc hides the body's upper outline, whose start at (-10,
    // -30) lies inside the head.
    canvas.fillCircle(6, -38, 30, skin);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 6, -38, 30, 0, 2 * M_PI);
    canvas.stroke(skinEdge, 2.5);
    // Angles run clockwise here because y grows downward, so this arc bulges down like a closed
    // eyelid.
    cairo_arc(cr, 18, -36, 5, 0.1 * M_PI, 0.9 * M_PI);
    canvas.stroke(skinEdge.darker(0.2), 2.5);
    canvas.fillCircle(24, -26, 5, Color{0.96, 0.55, 0.65, 0.45});
    // A drawn-up knee and a small hand under the chin make the curl read as a baby.
    canvas.fillCircle(27, 30, 15, skin);
    cairo_new_sub_path(cr);
    // The arc leaves a gap on the left, where the knee runs into the body, so no line separates
    // the two.
    cairo_arc(cr, 27, 30, 15, -0.9 * M_PI, 0.75 * M_PI);
    canvas.stroke(skinEdge, 2.2);
    canvas.fillCircle(24, -5, 7, skin);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 24, -5, 7, 0, 2 * M_PI);
    canvas.stroke(skinEdge, 2);
    cairo_restore(cr);
}

}

void paintCalendarPage(PictureCanvas& canvas, const PictureSpec& spec)
{
    cairo_t* cr = canvas.context();
    // Text that is not a number reads as 0 and is raised to 1; 15 is lowered to 12. The radius,
    // scale and progress dots below rely on this range.
    int stage = std::clamp(std::atoi(spec.detail("stage", "1").c_str()), 1, 12);
    cairo_rectangle(cr, 0, 0, spec.width, spec.height);
    canvas.fillVertical(whole(spec), Palette::blush, Palette::cream);
    paintPattern(canvas, spec, "dots");
    double cx = 160;
    double cy = 130;
    // The radius goes from 64.5 at stage 1 to 92 at stage 12. The halo then reaches down to y 232,
    // past the dots at 216 and the card's top at 226, so both must be painted later.
    double womb = 62 + stage * 2.5;
    canvas.fillCircle(cx, cy, womb + 10, Palette::white.withAlpha(0.55));
    // The inner circle is shifted up and left of the centre, which puts the light spot there and
    // makes the disc look round.
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx - 20, cy - 25, 10, cx, cy, womb);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.95, 0.96, 1);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.98, 0.78, 0.85, 1);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, womb, 0, 2 * M_PI);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    // The context holds its own reference to its source, so this drops just the local one.
    cairo_pattern_destroy(glow);
    paintBabyInWomb(canvas, cx, cy + 6, stage);
    // Entries are centre x, centre y and half size: {70, 60, 9} becomes an 18 by 18 box at (61,
    // 51). Odd stages get stars, even stages hearts.
    const double sparkles[][3] = {{70, 60, 9}, {252, 70, 7}, {84, 190, 6}, {238, 196, 9}, {60, 150, 5}, {262, 160, 5}};
    for (const auto& s : sparkles)
        IconPainter::draw(cr, stage % 2 ? "star" : "heart", {s[0] - s[2], s[1] - s[2], s[2] * 2, s[2] * 2}, Palette::accentSoft.withAlpha(0.7));
    // Progress dots: one per page, the current one filled.
    for (int i = 1; i <= 12; ++i) {
        // Twelve dots 11 apart span 121 points, so they run from 99.5 to 220.5, centred on 160.
        double x = 160 - 5.5 * 11 + (i - 1) * 11;
        canvas.fillCircle(x, 216, i == stage ? 3.6 : 2.4, i == stage ? Palette::accent : Palette::accentSoft.withAlpha(0.6));
    }
    paintPaperCard(canvas, {34, 226, 252, 136}, 12);
    paintCaptions(canvas, spec, tintOf(spec));
}

void paintEggTemplate(PictureCanvas& canvas, const PictureSpec& spec)
{
    cairo_t* cr = canvas.context();
    auto window = parseRect(spec.detail("window"));
    // The detail holds the egg's centre and half extents, not a corner and a size: 157,142,100,122
    // gives x 57, y 20, 200 by 244, the same egg as the fallback.
    Rect egg = window ? Rect{window->x - window->w, window->y - window->h, window->w * 2, window->h * 2} : Rect{57, 20, 200, 244};
    // The page around the window, then the window cut clear so the photo below shows.
    cairo_rectangle(cr, 0, 0, spec.width, spec.height);
    canvas.fillVertical(whole(spec), Color{0.99, 0.86, 0.86}, Palette::cream);
    paintPattern(canvas, spec, "hearts");
    // Negative insets grow the outline, so the red band and its gold lines are built around the
    // opening. The red fill also covers the inside, which the clear step then removes.
    eggOutline(cr, egg.inset(-9));
    canvas.fillPreserve(Color{0.86, 0.16, 0.24});
    canvas.stroke(Color{0.96, 0.78, 0.38}, 2.5);
    eggOutline(cr, egg.inset(-3));
    canvas.stroke(Color{1, 0.9, 0.6}, 1.2);
    // CLEAR erases to transparent whatever the source colour is. The restore brings the normal
    // operator back; without it the dots, icons and cards below would erase as well.
    cairo_save(cr);
    eggOutline(cr, egg);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);
    // The side dots sit at 0.62 of the height, where eggOutline is widest. With radius 3.2 they
    // stay just outside the opening.
    const double dots[][2] = {{egg.midX(), egg.y - 6}, {egg.x - 4, egg.y + egg.h * 0.62}, {egg.right() + 4, egg.y + egg.h * 0.62}};
    for (const auto& d : dots)
        canvas.fillCircle(d[0], d[1], 3.2, Color{1, 0.85, 0.45});
    IconPainter::draw(cr, "star", {18, 24, 26, 26}, Color{0.96, 0.70, 0.30, 0.8});
    IconPainter::draw(cr, "heart", {276, 30, 24, 24}, Color{0.90, 0.35, 0.45, 0.7});
    IconPainter::draw(cr, "heart", {22, 220, 18, 18}, Color{0.90, 0.35, 0.45, 0.6});
    IconPainter::draw(cr, "star", {282, 214, 20, 20}, Color{0.96, 0.70, 0.30, 0.7});
    for (const auto& rect : rectsOf(spec, "text"))
        paintPaperCard(canvas, rect, 10);
    paintCaptions(canvas, spec, tintOf(spec));
}

void paintFrame(PictureCanvas& canvas, const PictureSpec& spec)
{
    cairo_t* cr = canvas.context();
    double border = std::atof(spec.detail("border", "8").c_str());
    Rect outer = whole(spec);
    Rect inner = outer.inset(border);
    canvas.roundedRect(outer, 8);
    canvas.roundedRect(inner, 5);
    // Both outlines run the same way, so the winding rule would fill the middle too; even-odd
    // leaves it open. The rule persists in the context and is therefore set back after the fill.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    canvas.fillVertical(outer, Color{0.90, 0.22, 0.28}, Color{0.74, 0.10, 0.18});
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // strokeRounded draws inside the rectangle it gets, so the gold line covers 0.3 to 1.5 points
    // outside the inner edge, on the red.
    canvas.strokeRounded(inner.inset(-1.5), 5, Color{1, 0.84, 0.45}, 1.2);
    for (double x = outer.x + 30; x < outer.right() - 8; x += 14) {
        canvas.fillCircle(x, border / 2, 1.3, Color{1, 0.88, 0.55});
        canvas.fillCircle(x, outer.bottom() - border / 2, 1.3, Color{1, 0.88, 0.55});
    }
    for (double y = outer.y + 30; y < outer.bottom() - 8; y += 14) {
        canvas.fillCircle(border / 2, y, 1.3, Color{1, 0.88, 0.55});
        canvas.fillCircle(outer.right() - border / 2, y, 1.3, Color{1, 0.88, 0.55});
    }
    paintCaptions(canvas, spec, tintOf(spec));
}

void paintPlayBadge(PictureCanvas& canvas, const PictureSpec& spec)
{
    cairo_t* cr = canvas.context();
    auto hole = parseRect(spec.detail("hole"));
    Rect frame = hole ? *hole : whole(spec).inset(6);
    // The line covers from 2 points outside the frame to half a point inside it, overlapping the
    // edge so no gap shows.
    canvas.strokeRounded(frame.inset(-2), 6, Palette::white, 2.5);
    canvas.fillCircle(frame.midX(), frame.midY(), 15, Color{0.2, 0.08, 0.14, 0.45});
    cairo_new_sub_path(cr);
    cairo_arc(cr, frame.midX(), frame.midY(), 15, 0, 2 * M_PI);
    canvas.stroke(Palette::white, 1.8);
    // The triangle reaches 4.5 left and 7.5 right of the centre; its centre of mass is then only
    // 0.5 off, so it looks centred in the circle.
    cairo_move_to(cr, frame.midX() - 4.5, frame.midY() - 7.5);
    cairo_line_to(cr, frame.midX() + 7.5, frame.midY());
    cairo_line_to(cr, frame.midX() - 4.5, frame.midY() + 7.5);
    cairo_close_path(cr);
    canvas.fill(Palette::white);
}

}
