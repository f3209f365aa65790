/*
 * Draws small named icons from a fixed table that maps a name to a drawing function. A caller's
 * name is looked up, the context is moved and scaled so that a 24 by 24 grid fills the target
 * square, and the function then paints in grid coordinates with y growing downwards. The path
 * helpers add shapes to the context's current path, and fillWith and strokeWith paint that path
 * and empty it. Shapes added before one fill therefore share a colour, and later fills cover
 * earlier ones. The context's settings are put back at the end, so one icon does not affect the
 * next.
 */
#include "tools/pictures/IconPainter.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <functional>
#include <map>

namespace velnor::pictures {

namespace {

using IconFunction = std::function<void(cairo_t*, const Color& ink, const Color& detail)>;

void source(cairo_t* cr, const Color& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// The radius is cut to half the shorter side so that the corner arcs never overlap: the top piece
// of the bottle, 4 by 3.5 with a radius of 1.8, gets 1.75. The new sub-path matters when several
// shapes share a path, as cairo_arc would otherwise draw a line from the current point to its
// start.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Starts a sub-path of its own for the same reason as roundRect, so circles can be collected in
// one path without lines between them.
void circle(cairo_t* cr, double cx, double cy, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

// cairo_fill empties the path. A shape that needs both a fill and an outline must be added again
// before the stroke, as the calendar and the face do.
void fillWith(cairo_t* cr, const Color& c)
{
    source(cr, c);
    cairo_fill(cr);
}

// The width is in the units of the current transform, so it scales with the icon: 2.4 on the grid
// becomes 4.8 when the icon is drawn 48 wide.
void strokeWith(cairo_t* cr, const Color& c, double width)
{
    source(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Ten points, 36 degrees apart and alternating between the two radii, starting straight up. For
// the star icon (centre 12, 12.8, radii 10 and 4.4) the first point is (12, 2.8) and the second
// about (14.6, 9.2).
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner)
{
    for (int i = 0; i < 10; ++i) {
        double angle = -M_PI / 2 + i * M_PI / 5;
        double r = i % 2 == 0 ? outer : inner;
        double x = cx + r * std::cos(angle);
        double y = cy + r * std::sin(angle);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Two mirrored curves, from the lower tip up to the notch and back down. The tip lies 0.9 s below
// the centre and the notch 0.45 s above it. The control points at 1.6 s only pull the curve, which
// reaches about 0.95 s to either side.
void heartPath(cairo_t* cr, double cx, double cy, double s)
{
    cairo_move_to(cr, cx, cy + s * 0.9);
    cairo_curve_to(cr, cx - s * 1.6, cy - s * 0.1, cx - s * 0.9, cy - s * 1.3, cx, cy - s * 0.45);
    cairo_curve_to(cr, cx + s * 0.9, cy - s * 1.3, cx + s * 1.6, cy - s * 0.1, cx, cy + s * 0.9);
    cairo_close_path(cr);
}

void eggPath(cairo_t* cr, double cx, double cy, double w, double h)
{
    // Narrower at the top than at the bottom, like an egg.
    cairo_move_to(cr, cx, cy - h / 2);
    // The widest point lies 0.12 h below the centre. An egg 15 by 19 centred at y = 12.5 runs from
    // 3 to 22 and is widest at 14.78. The left half mirrors the right one, so both must be changed
    // together.
    cairo_curve_to(cr, cx + w * 0.42, cy - h / 2, cx + w / 2, cy + h * 0.05, cx + w / 2, cy + h * 0.12);
    cairo_curve_to(cr, cx + w / 2, cy + h * 0.38, cx + w * 0.28, cy + h / 2, cx, cy + h / 2);
    cairo_curve_to(cr, cx - w * 0.28, cy + h / 2, cx - w / 2, cy + h * 0.38, cx - w / 2, cy + h * 0.12);
    cairo_curve_to(cr, cx - w / 2, cy + h * 0.05, cx - w * 0.42, cy - h / 2, cx, cy - h / 2);
    cairo_close_path(cr);
}

// The table is built on the first call and then shared by knows, names and draw. A new icon needs
// just an entry here; it should stay within the 24 by 24 grid and end with a fill or stroke that
// empties the path, as the present ones do.
const std::map<std::string, IconFunction>& icons()
{
    static const std::map<std::string, IconFunction> table = {
        {"home", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             cairo_move_to(cr, 12, 3);
             cairo_line_to(cr, 22, 11.5);
             cairo_line_to(cr, 19.5, 11.5);
             cairo_line_to(cr, 19.5, 21);
             cairo_line_to(cr, 4.5, 21);
             cairo_line_to(cr, 4.5, 11.5);
             cairo_line_to(cr, 2, 11.5);
             cairo_close_path(cr);
             fillWith(cr, ink);
             roundRect(cr, 10, 14, 4, 7, 1.5);
             fillWith(cr, detail);
         }},
        {"bell", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             cairo_move_to(cr, 12, 3);
             cairo_curve_to(cr, 17.5, 3, 18, 8, 18, 12);
             cairo_curve_to(cr, 18, 15, 19.5, 16.5, 21, 18);
             cairo_line_to(cr, 3, 18);
             cairo_curve_to(cr, 4.5, 16.5, 6, 15, 6, 12);
             cairo_curve_to(cr, 6, 8, 6.5, 3, 12, 3);
             cairo_close_path(cr);
             fillWith(cr, ink);
             // The top of this circle is at 18, exactly on the bell's lower edge, so the two
             // shapes touch.
             circle(cr, 12, 20.2, 2.2);
             fillWith(cr, ink);
             circle(cr, 12, 2.6, 1.4);
             fillWith(cr, ink);
         }},
        {"person", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             circle(cr, 12, 8, 4.6);
             fillWith(cr, ink);
             cairo_move_to(cr, 3.5, 21.5);
             cairo_curve_to(cr, 4, 15, 8, 13.5, 12, 13.5);
             cairo_curve_to(cr, 16, 13.5, 20, 15, 20.5, 21.5);
             cairo_close_path(cr);
             fillWith(cr, ink);
         }},
        {"gear", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             for (int i = 0; i < 8; ++i) {
                 // Each tooth turns inside its own save and restore, so the angles do not add up.
                 // A tooth reaches from 10.5 to 4.5 from the centre, and the disc of radius 7.2
                 // painted afterwards hides its inner end.
                 cairo_save(cr);
                 cairo_translate(cr, 12, 12);
                 cairo_rotate(cr, i * M_PI / 4);
                 roundRect(cr, -2.2, -10.5, 4.4, 6, 1.2);
                 fillWith(cr, ink);
                 cairo_restore(cr);
             }
             circle(cr, 12, 12, 7.2);
             fillWith(cr, ink);
             circle(cr, 12, 12, 3);
             fillWith(cr, detail);
         }},
        {"moon", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             // The crescent is the disc less a second, offset disc (even-odd fill).
             cairo_save(cr);
             circle(cr, 12, 12, 9);
             // Clipping uses up the disc's path, so the rectangle and the second disc start a
             // fresh one.
             cairo_clip(cr);
             // A point in both the rectangle and the second disc is enclosed twice and stays
             // empty. So (6, 12), outside the second disc, is painted, while (14, 10), inside it,
             // is not.
             cairo_rectangle(cr, 0, 0, 24, 24);
             circle(cr, 16.5, 8.5, 7.5);
             cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
             fillWith(cr, ink);
             // Lifts the clip and the even-odd rule before the star is drawn.
             cairo_restore(cr);
             starPath(cr, 18.5, 14.5, 2.2, 1);
             fillWith(cr, ink);
         }},
        {"bottle", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             roundRect(cr, 10, 1.5, 4, 3.5, 1.8);
             fillWith(cr, ink.lighter(0.25));
             roundRect(cr, 8, 4.5, 8, 3, 1);
             fillWith(cr, ink);
             roundRect(cr, 7, 7.5, 10, 15, 3.2);
             fillWith(cr, ink);
             // The three marks, at 11.5, 14.7 and 17.9, are gathered in one path and stroked
             // together.
             for (int i = 0; i < 3; ++i) {
                 cairo_move_to(cr, 9.5, 11.5 + i * 3.2);
                 cairo_line_to(cr, 12, 11.5 + i * 3.2);
             }
             strokeWith(cr, detail, 1.2);
         }},
        {"diaper", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             // A waistband on top, two leg openings curving in to a narrow crotch.
             cairo_move_to(cr, 2, 5);
             cairo_line_to(cr, 22, 5);
             cairo_line_to(cr, 22, 10);
             cairo_curve_to(cr, 18, 10.5, 15.5, 14, 15, 20);
             cairo_line_to(cr, 9, 20);
             cairo_curve_to(cr, 8.5, 14, 6, 10.5, 2, 10);
             cairo_close_path(cr);
             fillWith(cr, ink);
             roundRect(cr, 2, 5, 20, 3.2, 1);
             fillWith(cr, detail.withAlpha(0.6));
             roundRect(cr, 3, 5.6, 3.4, 2, 0.8);
             roundRect(cr, 17.6, 5.6, 3.4, 2, 0.8);
             fillWith(cr, ink.darker(0.25));
             heartPath(cr, 12, 13, 1.8);
             fillWith(cr, detail.withAlpha(0.75));
         }},
        {"ruler", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             cairo_save(cr);
             // With the origin at the grid's centre the ruler turns about its own middle, and its
             // coordinates run from -11 to 11. The negative angle lifts the right end, as y grows
             // downwards.
             cairo_translate(cr, 12, 12);
             cairo_rotate(cr, -M_PI / 4);
             roundRect(cr, -11, -4, 22, 8, 1.8);
             fillWith(cr, ink);
             for (int i = 0; i < 7; ++i) {
                 double x = -8 + i * 2.7;
                 cairo_move_to(cr, x, -4);
                 // Even ticks are 4.5 long and odd ones 2.5, measured from the ruler's edge at -4.
                 cairo_line_to(cr, x, i % 2 == 0 ? 0.5 : -1.5);
             }
             strokeWith(cr, detail, 1);
             cairo_restore(cr);
         }},
        {"star", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             starPath(cr, 12, 12.8, 10, 4.4);
             source(cr, ink);
             cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
             cairo_set_line_width(cr, 1.6);
             // Filling and then stroking the same path in the same ink rounds the star's points
             // and makes it 0.8 larger all round.
             cairo_fill_preserve(cr);
             cairo_stroke(cr);
         }},
        {"heart", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             heartPath(cr, 12, 12.5, 8);
             fillWith(cr, ink);
         }},
        {"album", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             roundRect(cr, 5, 3, 16, 14, 2);
             fillWith(cr, ink.lighter(0.45));
             roundRect(cr, 3, 6, 16, 14, 2);
             fillWith(cr, ink);
             cairo_move_to(cr, 4.5, 18);
             cairo_line_to(cr, 9.5, 12);
             cairo_line_to(cr, 13, 15.5);
             cairo_line_to(cr, 15, 13.5);
             cairo_line_to(cr, 17.5, 18);
             cairo_close_path(cr);
             fillWith(cr, detail);
             circle(cr, 14.5, 9.8, 1.6);
             fillWith(cr, detail);
         }},
        {"camera", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             roundRect(cr, 2, 7, 20, 13, 3);
             fillWith(cr, ink);
             roundRect(cr, 8, 4, 8, 4.5, 1.5);
             fillWith(cr, ink);
             circle(cr, 12, 13.5, 4.6);
             fillWith(cr, detail);
             circle(cr, 12, 13.5, 2.6);
             fillWith(cr, ink);
         }},
        {"share", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             // The lines come first so that the discs cover their ends.
             cairo_move_to(cr, 6.5, 12);
             cairo_line_to(cr, 17.5, 6);
             cairo_move_to(cr, 6.5, 12);
             cairo_line_to(cr, 17.5, 18);
             strokeWith(cr, ink, 2);
             circle(cr, 6, 12, 3.4);
             circle(cr, 18, 5.5, 3.4);
             circle(cr, 18, 18.5, 3.4);
             fillWith(cr, ink);
         }},
        {"sun", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             for (int i = 0; i < 8; ++i) {
                 double a = i * M_PI / 4;
                 // Rays begin at 7.5, while the disc ends at 5.5. The round caps take 0.9 of that
                 // space, which leaves a visible gap of 1.1.
                 cairo_move_to(cr, 12 + 7.5 * std::cos(a), 12 + 7.5 * std::sin(a));
                 cairo_line_to(cr, 12 + 10.5 * std::cos(a), 12 + 10.5 * std::sin(a));
             }
             strokeWith(cr, ink, 1.8);
             circle(cr, 12, 12, 5.5);
             fillWith(cr, ink);
         }},
        {"calendar", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             roundRect(cr, 3, 5, 18, 16, 2.5);
             fillWith(cr, detail);
             roundRect(cr, 3, 5, 18, 16, 2.5);
             strokeWith(cr, ink, 1.6);
             roundRect(cr, 3, 5, 18, 5, 2);
             fillWith(cr, ink);
             roundRect(cr, 7, 2.5, 2, 5, 1);
             roundRect(cr, 15, 2.5, 2, 5, 1);
             fillWith(cr, ink.darker(0.15));
             heartPath(cr, 12, 15.3, 2.8);
             fillWith(cr, ink);
         }},
        {"video", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             roundRect(cr, 2, 5, 20, 14, 3);
             fillWith(cr, ink);
             cairo_move_to(cr, 10, 8.5);
             cairo_line_to(cr, 16, 12);
             cairo_line_to(cr, 10, 15.5);
             cairo_close_path(cr);
             fillWith(cr, detail);
         }},
        {"gift", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             roundRect(cr, 3.5, 11, 17, 10.5, 1.5);
             fillWith(cr, ink);
             roundRect(cr, 2.5, 7.5, 19, 4.5, 1.2);
             fillWith(cr, ink.darker(0.1));
             cairo_rectangle(cr, 10.8, 7.5, 2.4, 14);
             fillWith(cr, detail.withAlpha(0.85));
             cairo_move_to(cr, 12, 7.5);
             cairo_curve_to(cr, 8, 1.5, 4, 5, 8, 7.5);
             cairo_move_to(cr, 12, 7.5);
             cairo_curve_to(cr, 16, 1.5, 20, 5, 16, 7.5);
             strokeWith(cr, ink.darker(0.1), 1.6);
         }},
        {"egg", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             eggPath(cr, 12, 12.5, 15, 19);
             fillWith(cr, ink);
             cairo_save(cr);
             cairo_translate(cr, 8.8, 8.5);
             cairo_scale(cr, 1.6, 2.6);
             circle(cr, 0, 0, 1);
             // cairo stores path points already transformed, so the ellipse, 1.6 by 2.6 in
             // half-axes, keeps its shape after the restore. The toy's muzzle is made the same
             // way.
             cairo_restore(cr);
             fillWith(cr, detail.withAlpha(0.5));
         }},
        {"arrowleft", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             circle(cr, 12, 12, 10.5);
             fillWith(cr, ink);
             cairo_move_to(cr, 14, 6.5);
             cairo_line_to(cr, 8.5, 12);
             cairo_line_to(cr, 14, 17.5);
             strokeWith(cr, detail, 2.6);
         }},
        {"arrowright", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             circle(cr, 12, 12, 10.5);
             fillWith(cr, ink);
             cairo_move_to(cr, 10, 6.5);
             cairo_line_to(cr, 15.5, 12);
             cairo_line_to(cr, 10, 17.5);
             strokeWith(cr, detail, 2.6);
         }},
        {"down", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             cairo_move_to(cr, 5, 9);
             cairo_line_to(cr, 12, 16);
             cairo_line_to(cr, 19, 9);
             strokeWith(cr, ink, 2.6);
         }},
        {"chevron", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             cairo_move_to(cr, 9, 5);
             cairo_line_to(cr, 16, 12);
             cairo_line_to(cr, 9, 19);
             strokeWith(cr, ink, 2.4);
         }},
        {"babyface", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             circle(cr, 12, 13, 9.5);
             // Skin and cheeks have fixed colours; just the outline, hair, eyes and mouth follow
             // the ink.
             fillWith(cr, Color{1.0, 0.90, 0.84});
             circle(cr, 12, 13, 9.5);
             strokeWith(cr, ink, 0.9);
             cairo_move_to(cr, 12, 3.6);
             cairo_curve_to(cr, 10.5, 1.5, 13.5, 0.8, 13.6, 2.6);
             strokeWith(cr, ink, 0.9);
             circle(cr, 8.6, 12, 1.1);
             circle(cr, 15.4, 12, 1.1);
             fillWith(cr, ink.darker(0.3));
             circle(cr, 6.8, 15.6, 1.7);
             circle(cr, 17.2, 15.6, 1.7);
             fillWith(cr, Color{0.96, 0.55, 0.65, 0.55});
             // Angles run clockwise on the screen, so the arc from 27 to 153 degrees is the lower
             // part of the circle, a smile.
             cairo_arc(cr, 12, 15.2, 2.4, 0.15 * M_PI, 0.85 * M_PI);
             strokeWith(cr, ink.darker(0.2), 0.9);
         }},
        {"mail", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             roundRect(cr, 2, 5, 20, 14, 2.5);
             fillWith(cr, ink);
             cairo_move_to(cr, 3.5, 7);
             cairo_line_to(cr, 12, 13.5);
             cairo_line_to(cr, 20.5, 7);
             strokeWith(cr, detail, 1.6);
         }},
        {"phone", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             roundRect(cr, 6.5, 2, 11, 20, 2.5);
             fillWith(cr, ink);
             roundRect(cr, 8, 4.5, 8, 13, 1);
             fillWith(cr, detail);
             circle(cr, 12, 19.8, 1);
             fillWith(cr, detail);
         }},
        {"pencil", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             cairo_save(cr);
             cairo_translate(cr, 12, 12);
             // The quarter-pi turn brings the tip from (0, 10) to about (4.9, 19.1) on the grid,
             // the lower left.
             cairo_rotate(cr, M_PI / 4);
             roundRect(cr, -2.8, -10, 5.6, 15, 1);
             fillWith(cr, ink);
             cairo_move_to(cr, -2.8, 5);
             cairo_line_to(cr, 0, 10);
             cairo_line_to(cr, 2.8, 5);
             cairo_close_path(cr);
             fillWith(cr, ink.lighter(0.45));
             cairo_restore(cr);
         }},
        {"bowl", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             cairo_move_to(cr, 2.5, 11);
             cairo_line_to(cr, 21.5, 11);
             cairo_curve_to(cr, 21, 17, 17, 20, 12, 20);
             cairo_curve_to(cr, 7, 20, 3, 17, 2.5, 11);
             cairo_close_path(cr);
             fillWith(cr, ink);
             cairo_move_to(cr, 15, 2.5);
             cairo_line_to(cr, 10.5, 10);
             cairo_move_to(cr, 19, 3.5);
             cairo_line_to(cr, 13.5, 10);
             strokeWith(cr, ink.darker(0.15), 1.4);
         }},
        {"bath", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             cairo_move_to(cr, 2, 11);
             cairo_line_to(cr, 22, 11);
             cairo_curve_to(cr, 22, 17, 19, 19.5, 15, 19.5);
             cairo_line_to(cr, 9, 19.5);
             cairo_curve_to(cr, 5, 19.5, 2, 17, 2, 11);
             cairo_close_path(cr);
             fillWith(cr, ink);
             circle(cr, 8, 7, 2.2);
             circle(cr, 13, 5, 1.6);
             circle(cr, 17, 7.5, 1.2);
             fillWith(cr, ink.lighter(0.45));
         }},
        {"bed", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             roundRect(cr, 2, 12, 20, 6, 1.5);
             fillWith(cr, ink);
             // The two end posts go over the ends of the mattress, so they are painted after it.
             roundRect(cr, 2, 6, 3, 15, 1);
             roundRect(cr, 19, 9, 3, 12, 1);
             fillWith(cr, ink.darker(0.12));
             roundRect(cr, 5.5, 9, 6, 3.5, 1.6);
             fillWith(cr, ink.lighter(0.5));
         }},
        {"toy", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             circle(cr, 7, 6.5, 3);
             circle(cr, 17, 6.5, 3);
             fillWith(cr, ink.darker(0.1));
             circle(cr, 12, 12.5, 8);
             fillWith(cr, ink);
             circle(cr, 9.2, 11.2, 1);
             circle(cr, 14.8, 11.2, 1);
             fillWith(cr, detail);
             cairo_save(cr);
             cairo_translate(cr, 12, 15.5);
             cairo_scale(cr, 2.6, 2);
             circle(cr, 0, 0, 1);
             cairo_restore(cr);
             fillWith(cr, ink.lighter(0.5));
         }},
        {"clothes", [](cairo_t* cr, const Color& ink, [[maybe_unused]] const Color& detail) {
             cairo_move_to(cr, 8, 3);
             cairo_curve_to(cr, 9.5, 5.5, 14.5, 5.5, 16, 3);
             cairo_line_to(cr, 22, 7);
             cairo_line_to(cr, 19.5, 11.5);
             cairo_line_to(cr, 17.5, 10.5);
             cairo_line_to(cr, 17.5, 21);
             cairo_line_to(cr, 6.5, 21);
             cairo_line_to(cr, 6.5, 10.5);
             cairo_line_to(cr, 4.5, 11.5);
             cairo_line_to(cr, 2, 7);
             cairo_close_path(cr);
             fillWith(cr, ink);
             heartPath(cr, 12, 14, 2.4);
             fillWith(cr, detail.withAlpha(0.8));
         }},
    };
    return table;
}

}

bool IconPainter::knows(const std::string& name)
{
    return icons().count(name) > 0;
}

std::vector<std::string> IconPainter::names()
{
    std::vector<std::string> out;
    // A std::map iterates in key order, so the names come out sorted, whatever their order in the
    // table.
    for (const auto& [name, _] : icons())
        out.push_back(name);
    return out;
}

bool IconPainter::draw(cairo_t* cr, const std::string& name, const Rect& rect, const Color& ink, const Color& detail)
{
    auto it = icons().find(name);
    // Leaves before the context is touched, so the caller's path and settings survive an unknown
    // name.
    if (it == icons().end())
        return false;
    // The shorter side sets the size, so the icon is never stretched. In a rectangle 60 by 48 at
    // the origin, side is 48, the shift is (6, 0) and the scale 2, which puts grid point (12, 12)
    // on the centre (30, 24). Width and height must be above zero, as cairo rejects a scale of
    // zero.
    double side = std::min(rect.w, rect.h);
    cairo_save(cr);
    cairo_translate(cr, rect.midX() - side / 2, rect.midY() - side / 2);
    cairo_scale(cr, side / 24, side / 24);
    // The current path is not part of what cairo_save keeps. Without this, a path left by the
    // caller would be painted by the icon's first fill; with it, that path is gone after the call.
    cairo_new_path(cr);
    it->second(cr, ink, detail);
    // Puts back the transform, colour, line width, caps and joins that the icon changed.
    cairo_restore(cr);
    return true;
}

}
