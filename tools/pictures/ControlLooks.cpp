/*
 * Paints interface controls as still pictures, one function to a look. The spec gives the size and
 * the captions, and its text details choose style, icon or colour; unknown styles, directions and
 * colours fall back to a default look. Each look works from back to front, so the body comes
 * before the icons and text that lie on it. Where a shape is laid down as a path on the cairo
 * context, the canvas fill or stroke right after it paints that path, so no other drawing may come
 * between the two.
 */
#include "tools/pictures/ControlLooks.h"

#include "tools/pictures/IconPainter.h"
#include "tools/pictures/LookKit.h"
#include "tools/pictures/Palette.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace velnor::pictures::looks {

using namespace lookkit;

namespace {

// The label is brown on a light colour and white on a dark one, split at a luminance of 0.55. Its
// size follows the swatch up to a limit: a height of 16 gives 9.28, and from about 19 on it stays
// at 11.
void paintSwatch(PictureCanvas& canvas, const Rect& rect, const Color& color, const std::string& label)
{
    canvas.fillRounded(rect, 4, color);
    canvas.fillRounded({rect.x + 2, rect.y + 1.5, rect.w - 4, rect.h * 0.38}, 3, Palette::white.withAlpha(0.18));
    canvas.strokeRounded(rect, 4, color.darker(0.2), 0.8);
    Color text = luminance(color) > 0.55 ? Color{0.35, 0.24, 0.10} : Palette::white;
    canvas.text(label, rect.inset(1), {std::min(11.0, rect.h * 0.58), true, text, TextAlign::Center});
}

void paintChevronLeft(PictureCanvas& canvas, const Rect& rect, const Color& ink)
{
    cairo_t* cr = canvas.context();
    cairo_move_to(cr, rect.midX() + rect.w * 0.18, rect.y + rect.h * 0.2);
    cairo_line_to(cr, rect.midX() - rect.w * 0.18, rect.midY());
    cairo_line_to(cr, rect.midX() + rect.w * 0.18, rect.bottom() - rect.h * 0.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    canvas.stroke(ink, 2.4);
}

}

void paintNavButton(PictureCanvas& canvas, const PictureSpec& spec)
{
    cairo_t* cr = canvas.context();
    Rect rect = whole(spec).inset(1);
    double radius = rect.h / 2;
    bool back = spec.detail("arrow") == "left";
    if (back) {
        double tip = rect.x;
        double bodyX = rect.x + 8;
        // The outline runs clockwise from the tip, halfway down the left edge, and rounds just the
        // two right corners. Closing the path makes the last slanted edge, from the lower left
        // back to the tip.
        cairo_move_to(cr, tip, rect.midY());
        cairo_line_to(cr, bodyX, rect.y);
        cairo_line_to(cr, rect.right() - 5, rect.y);
        cairo_arc(cr, rect.right() - 5, rect.y + 5, 5, -M_PI / 2, 0);
        cairo_line_to(cr, rect.right(), rect.bottom() - 5);
        cairo_arc(cr, rect.right() - 5, rect.bottom() - 5, 5, 0, M_PI / 2);
        cairo_line_to(cr, bodyX, rect.bottom());
        cairo_close_path(cr);
        canvas.fillVertical(rect, Palette::accent.lighter(0.25), Palette::accent);
    } else {
        canvas.fillRoundedVertical(rect, radius, Palette::accent.lighter(0.25), Palette::accent);
    }
    // The pointed end takes up room, so its text box starts 7 in from the left and stops 1 short
    // of the right, which puts the centred text 3 to the right of the button's middle.
    Rect textRect = back ? Rect{rect.x + 7, rect.y, rect.w - 8, rect.h} : rect.inset(2);
    for (const auto& caption : spec.captions)
        canvas.text(caption.text, textRect, {12, true, Palette::white, TextAlign::Center});
}

void paintButton(PictureCanvas& canvas, const PictureSpec& spec)
{
    Rect rect = whole(spec).inset(2);
    // A missing style counts as primary, while an unknown one ends in the last branch, the plain
    // white button.
    std::string style = spec.detail("style", "primary");
    // The limit of 14 keeps tall buttons from becoming pills: a rect 20 high gets 10 and has fully
    // round ends, one 36 high gets 14 and keeps 8 of straight side.
    double radius = std::min(rect.h / 2, 14.0);
    Color text = Palette::white;
    if (style == "primary") {
        canvas.shadowRounded(rect, radius, 2, 1);
        canvas.fillRoundedVertical(rect, radius, Palette::accent.lighter(0.25), Palette::accent);
        canvas.fillRounded({rect.x + 4, rect.y + 2, rect.w - 8, rect.h * 0.38}, radius * 0.8, Palette::white.withAlpha(0.14));
    } else if (style == "secondary") {
        canvas.shadowRounded(rect, radius, 2, 1);
        canvas.fillRoundedVertical(rect, radius, Palette::white, Palette::petal);
        canvas.strokeRounded(rect, radius, Palette::accent, 1.4);
        text = Palette::accent;
    } else {
        canvas.fillRounded(rect, radius, Palette::white);
        canvas.strokeRounded(rect, radius, Palette::line, 1.2);
        text = Palette::inkSoft;
    }
    for (const auto& caption : spec.captions)
        canvas.text(caption.text, caption.rect ? *caption.rect : rect.inset(4), {std::min(17.0, rect.h * 0.46), true, text, TextAlign::Center});
}

void paintStrip(PictureCanvas& canvas, const PictureSpec& spec)
{
    cairo_t* cr = canvas.context();
    cairo_rectangle(cr, 0, 0, spec.width, spec.height);
    canvas.fillVertical(whole(spec), Palette::paper, Palette::blush);
    cairo_rectangle(cr, 0, 0, spec.width, 1.2);
    canvas.fill(Palette::accentSoft);
    auto icons = wordsOf(spec.detail("icons"));
    std::string selectedText = spec.detail("selected", "none");
    // Counting starts at 0, so "2" lights the third caption; "none" becomes -1, which equals no
    // index and leaves the strip unlit.
    int selected = selectedText == "none" ? -1 : std::atoi(selectedText.c_str());
    for (std::size_t i = 0; i < spec.captions.size(); ++i) {
        const Caption& caption = spec.captions[i];
        // Captions drive the loop and icons are matched to them by position. A caption past the
        // last icon gets text alone, and one without a rectangle is laid out over the whole strip.
        Rect cell = caption.rect ? *caption.rect : whole(spec);
        bool on = static_cast<int>(i) == selected;
        if (on) {
            Rect pad{cell.x + 3, cell.y + 4, cell.w - 6, cell.h - 7};
            canvas.shadowRounded(pad, 10, 2, 1);
            canvas.fillRoundedVertical(pad, 10, Palette::accent.lighter(0.2), Palette::accent);
        }
        Color ink = on ? Palette::white : Palette::inkSoft.mix(Palette::accentSoft, 0.35);
        // The icon box ends 28 below the cell's top and the text starts at 29. On a lit cell the
        // icon's inner marks take the accent colour, so they look like holes onto the pad.
        if (i < icons.size())
            IconPainter::draw(cr, icons[i], {cell.midX() - 11, cell.y + 6, 22, 22}, ink, on ? Palette::accent : Palette::white);
        canvas.text(caption.text, {cell.x + 2, cell.y + 29, cell.w - 4, 15}, {11, true, on ? Palette::white : Palette::inkSoft, TextAlign::Center});
    }
}

void paintModule(PictureCanvas& canvas, const PictureSpec& spec)
{
    Color tint = tintOf(spec);
    Rect card = whole(spec).inset(3);
    canvas.shadowRounded(card, 16, 3, 1.5);
    canvas.fillRoundedVertical(card, 16, tint.lighter(0.55), tint.lighter(0.82));
    canvas.strokeRounded(card, 16, tint.lighter(0.3).withAlpha(0.8), 1);
    // The disc spans 10 to 70 below the card's top and the icon box 19 to 61. Both are centred on
    // 40, so moving one means moving the other.
    canvas.fillCircle(card.midX(), card.y + 40, 30, Palette::white.withAlpha(0.92));
    IconPainter::draw(canvas.context(), spec.detail("icon"), {card.midX() - 21, card.y + 19, 42, 42}, tint.darker(0.12));
    IconPainter::draw(canvas.context(), "heart", {card.right() - 22, card.y + 8, 12, 12}, Palette::white.withAlpha(0.8));
    for (const auto& caption : spec.captions)
        canvas.text(caption.text, {card.x + 6, card.bottom() - 38, card.w - 12, 30}, {17, true, tint.darker(0.5), TextAlign::Center});
}

void paintMarkBody(PictureCanvas& canvas, const PictureSpec& spec)
{
    Color tint = tintOf(spec);
    Rect rect = whole(spec).inset(1.5);
    // The fill is translucent, so what lies beneath the body still shows through; the border keeps
    // the plain tint.
    canvas.fillRounded(rect, 6, tint.lighter(0.35).withAlpha(0.75));
    canvas.strokeRounded(rect, 6, tint, 1.2);
}

void paintMarkHead(PictureCanvas& canvas, const PictureSpec& spec)
{
    Color tint = tintOf(spec);
    Rect rect = whole(spec).inset(1.5);
    canvas.fillRoundedVertical(rect, 6, tint.lighter(0.1), tint.darker(0.08));
    canvas.fillCircle(rect.x + 15, rect.midY(), 11, Palette::white.withAlpha(0.92));
    IconPainter::draw(canvas.context(), spec.detail("icon"), {rect.x + 6, rect.midY() - 9, 18, 18}, tint.darker(0.15));
    for (int i = 0; i < 3; ++i)
        canvas.fillCircle(rect.x + 34 + i * 6, rect.midY(), 1.6, Palette::white.withAlpha(0.85));
}

void paintRoundArrow(PictureCanvas& canvas, const PictureSpec& spec)
{
    Color tint = tintOf(spec);
    Rect rect = whole(spec).inset(1);
    std::string dir = spec.detail("dir", "right");
    double radius = std::min(rect.w, rect.h) / 2;
    canvas.shadowRounded(rect, radius, 1.2, 0.6);
    canvas.fillRoundedVertical(rect, radius, tint.lighter(0.15), tint.darker(0.1));
    cairo_t* cr = canvas.context();
    // The arrow scales with the shorter side. A side of 30 gives s = 6.6, so the left arrow
    // reaches 3.96 to either side of the centre with a stroke 3.63 wide. Below a side of about
    // 16.5 the stroke stays at 2.
    double s = std::min(rect.w, rect.h) * 0.22;
    double cx = rect.midX();
    double cy = rect.midY();
    if (dir == "left") {
        cairo_move_to(cr, cx + s * 0.6, cy - s * 1.2);
        cairo_line_to(cr, cx - s * 0.6, cy);
        cairo_line_to(cr, cx + s * 0.6, cy + s * 1.2);
    } else if (dir == "down") {
        cairo_move_to(cr, cx - s * 1.3, cy - s * 0.6);
        cairo_line_to(cr, cx, cy + s * 0.7);
        cairo_line_to(cr, cx + s * 1.3, cy - s * 0.6);
    } else {
        cairo_move_to(cr, cx - s * 0.6, cy - s * 1.2);
        cairo_line_to(cr, cx + s * 0.6, cy);
        cairo_line_to(cr, cx - s * 0.6, cy + s * 1.2);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    canvas.stroke(Palette::white, std::max(2.0, s * 0.55));
}

void paintSwatchList(PictureCanvas& canvas, const PictureSpec& spec)
{
    Rect panel = whole(spec).inset(1);
    canvas.fillRounded(panel, 7, Palette::white);
    canvas.strokeRounded(panel, 7, Palette::line, 1);
    auto colors = wordsOf(spec.detail("colors"));
    for (std::size_t i = 0; i < spec.captions.size(); ++i) {
        // Colours pair with captions by position. A caption with no colour, or one that cannot be
        // parsed, still gets a swatch in the soft accent colour, and surplus colours are left out.
        auto color = i < colors.size() ? Color::fromHex(colors[i]) : std::nullopt;
        Rect rect = spec.captions[i].rect ? *spec.captions[i].rect : panel;
        paintSwatch(canvas, rect, color ? *color : Palette::accentSoft, spec.captions[i].text);
    }
}

void paintSingleSwatch(PictureCanvas& canvas, const PictureSpec& spec)
{
    auto color = Color::fromHex(spec.detail("color"));
    std::string label = spec.captions.empty() ? std::string() : spec.captions.front().text;
    paintSwatch(canvas, whole(spec).inset(0.5), color ? *color : Palette::accentSoft, label);
}

void paintSideTab(PictureCanvas& canvas, const PictureSpec& spec)
{
    Rect tab{6, 2, spec.width - 8, spec.height - 4};
    canvas.shadowRounded(tab, 14, 2, 1);
    canvas.fillRoundedVertical(tab, 14, Palette::accent.lighter(0.25), Palette::accent);
    // Chevron and text are centred between x = 15 and the tab's right edge, not over the whole
    // tab. In a picture 40 wide the tab runs from 6 to 38, and their centre is 26.5 instead of 22.
    Rect visible{15, tab.y, tab.right() - 15, tab.h};
    paintChevronLeft(canvas, {visible.midX() - 9, tab.y + 6, 18, 18}, Palette::white);
    for (const auto& caption : spec.captions) {
        TextStyle style{13, true, Palette::white, TextAlign::Center};
        style.vertical = true;
        canvas.text(caption.text, {visible.x, tab.y + 26, visible.w, tab.h - 32}, style);
    }
}

void paintIconButton(PictureCanvas& canvas, const PictureSpec& spec)
{
    Rect rect = whole(spec).inset(1);
    bool filled = spec.detail("style") == "filled";
    double radius = std::min(rect.w, rect.h) / 2.6;
    if (filled)
        canvas.fillRoundedVertical(rect, radius, Palette::accent.lighter(0.25), Palette::accent);
    else {
        canvas.fillRounded(rect, radius, Palette::white);
        canvas.strokeRounded(rect, radius, Palette::line, 1);
    }
    double side = std::min(rect.w, rect.h) - 4;
    IconPainter::draw(canvas.context(), spec.detail("icon"), {rect.midX() - side / 2, rect.midY() - side / 2, side, side},
                      filled ? Palette::white : Palette::accentSoft);
}

void paintEgg(PictureCanvas& canvas, const PictureSpec& spec)
{
    cairo_t* cr = canvas.context();
    auto parsed = Color::fromHex(spec.detail("color"));
    Color color = parsed ? *parsed : Palette::accent;
    Rect r = whole(spec).inset(2);
    // A near-white egg takes a fixed warm grey as its deep shade and a border based on the line
    // colour; other eggs darken their own colour for both.
    bool white = luminance(color) > 0.9;
    eggOutline(cr, r);
    cairo_pattern_t* shade = cairo_pattern_create_radial(r.x + r.w * 0.35, r.y + r.h * 0.3, 1, r.midX(), r.midY(), r.h * 0.7);
    Color light = color.lighter(0.35);
    Color deep = white ? Color{0.93, 0.88, 0.88} : color.darker(0.15);
    cairo_pattern_add_color_stop_rgba(shade, 0, light.r, light.g, light.b, 1);
    cairo_pattern_add_color_stop_rgba(shade, 1, deep.r, deep.g, deep.b, 1);
    cairo_set_source(cr, shade);
    // Keeps the path for the border stroke below; a plain cairo_fill would clear it and leave
    // nothing to stroke.
    cairo_fill_preserve(cr);
    // Gives up the reference from the create call; the context holds its own while the pattern is
    // its source.
    cairo_pattern_destroy(shade);
    canvas.stroke(white ? Palette::line.darker(0.1) : color.darker(0.3), 1.1);
    canvas.fillEllipse(r.x + r.w * 0.34, r.y + r.h * 0.3, r.w * 0.1, r.h * 0.12, Palette::white.withAlpha(0.6));
}

}
