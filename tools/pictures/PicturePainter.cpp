#include "tools/pictures/PicturePainter.h"

#include "tools/pictures/IconPainter.h"
#include "tools/pictures/Palette.h"
#include "tools/pictures/PictureCanvas.h"
#include "tools/pictures/PictureTable.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace velnor::pictures {

namespace {

using LookFunction = std::function<void(PictureCanvas&, const PictureSpec&)>;

Rect whole(const PictureSpec& spec)
{
    return {0, 0, spec.width, spec.height};
}

Color tintOf(const PictureSpec& spec, const char* key = "tint", Color fallback = Palette::accentSoft)
{
    auto color = Color::fromHex(spec.detail(key));
    return color ? *color : fallback;
}

std::vector<Rect> rectsOf(const PictureSpec& spec, const std::string& key)
{
    auto rects = parseRectList(spec.detail(key));
    return rects ? *rects : std::vector<Rect>{};
}

std::vector<Placement> placementsOf(const PictureSpec& spec, const std::string& key)
{
    auto placements = parsePlacements(spec.detail(key));
    return placements ? *placements : std::vector<Placement>{};
}

std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

double luminance(const Color& c)
{
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

// Caption styles: how a text of the table is set.
const std::map<std::string, TextStyle>& textStyles()
{
    static const std::map<std::string, TextStyle> styles = {
        {"", {14, true, Palette::ink, TextAlign::Left}},
        {"center", {14, true, Palette::ink, TextAlign::Center}},
        {"small", {10, false, Palette::inkSoft, TextAlign::Left}},
        {"small-center", {10, true, Palette::inkSoft, TextAlign::Center}},
        {"strong", {13, true, Palette::ink, TextAlign::Left}},
        {"title", {20, true, Palette::accent, TextAlign::Center}},
        {"big", {34, true, Palette::accent, TextAlign::Center}},
        {"subtitle", {15, false, Palette::ink, TextAlign::Center}},
        {"hint", {11, false, Palette::inkSoft, TextAlign::Center}},
        {"hint-left", {11, false, Palette::inkSoft, TextAlign::Left}},
        {"section", {12, true, Palette::accent, TextAlign::Left}},
    };
    return styles;
}

const std::set<std::string>& drawnCaptionStyles()
{
    static const std::set<std::string> styles = {"button", "badge", "seal"};
    return styles;
}

void paintPill(PictureCanvas& canvas, const Rect& rect, const Color& top, const Color& bottom)
{
    double radius = std::min(rect.h / 2, 12.0);
    canvas.shadowRounded(rect, radius, 1.5, 0.8);
    canvas.fillRoundedVertical(rect, radius, top, bottom);
    canvas.strokeRounded(rect, radius, bottom.darker(0.08).withAlpha(0.6), 0.8);
}

void paintCaption(PictureCanvas& canvas, const Caption& caption, const Rect& fallback, const Color& tint)
{
    Rect rect = caption.rect ? *caption.rect : fallback;
    if (caption.style == "button") {
        paintPill(canvas, rect.inset(0.5), Palette::accent.lighter(0.22), Palette::accent);
        canvas.text(caption.text, rect, {std::min(12.0, rect.h * 0.62), true, Palette::white, TextAlign::Center});
        return;
    }
    if (caption.style == "badge") {
        paintPill(canvas, rect, Palette::white, Palette::petal);
        canvas.text(caption.text, rect.inset(4), {15, true, Palette::accent, TextAlign::Center});
        return;
    }
    if (caption.style == "seal") {
        canvas.fillRounded(rect, 3, Color{0.80, 0.10, 0.16});
        canvas.text(caption.text, rect.inset(1), {rect.h * 0.75, true, Color{1, 0.87, 0.45}, TextAlign::Center});
        return;
    }
    auto it = textStyles().find(caption.style);
    TextStyle style = it == textStyles().end() ? textStyles().at("") : it->second;
    if (caption.style == "strong")
        style.color = tint.darker(0.45);
    canvas.text(caption.text, rect, style);
}

void paintCaptions(PictureCanvas& canvas, const PictureSpec& spec, const Color& tint)
{
    for (const auto& caption : spec.captions)
        paintCaption(canvas, caption, whole(spec), tint);
}

void paintIcons(PictureCanvas& canvas, const PictureSpec& spec, const std::string& key, const Color& ink)
{
    for (const auto& icon : placementsOf(spec, key))
        IconPainter::draw(canvas.context(), icon.name, icon.rect, ink);
}

// A faint repeating pattern of small hearts or dots over a background.
void paintPattern(PictureCanvas& canvas, const PictureSpec& spec, const std::string& kind)
{
    cairo_t* cr = canvas.context();
    const double step = 40;
    for (double y = 14; y < spec.height; y += step) {
        int row = static_cast<int>(y / step);
        for (double x = (row % 2 ? 30 : 10); x < spec.width; x += step) {
            if (kind == "hearts")
                IconPainter::draw(cr, "heart", {x, y, 9, 9}, Palette::accentSoft.withAlpha(0.22));
            else
                canvas.fillCircle(x, y, 1.6, Palette::accentSoft.withAlpha(0.30));
        }
    }
}

void paintPaperCard(PictureCanvas& canvas, const Rect& rect, double radius = 12)
{
    canvas.shadowRounded(rect, radius, 3, 1.5);
    canvas.fillRoundedVertical(rect, radius, Palette::paper, Palette::white);
    canvas.strokeRounded(rect, radius, Palette::line.withAlpha(0.7), 0.8);
}

void paintInputBox(PictureCanvas& canvas, const Rect& rect)
{
    canvas.fillRounded(rect, 7, Palette::white);
    canvas.strokeRounded(rect, 7, Palette::line, 1);
}

bool intersects(const Rect& a, const Rect& b)
{
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// A row that opens a picker: a box with a chevron, unless a glyph (a calendar, a drop-down
// mark) already says what the row does.
void paintTapRow(PictureCanvas& canvas, const Rect& rect, const std::vector<Placement>& glyphs)
{
    paintInputBox(canvas, rect);
    for (const auto& glyph : glyphs) {
        if (intersects(glyph.rect, rect))
            return;
    }
    double side = std::min(16.0, rect.h - 8);
    IconPainter::draw(canvas.context(), "chevron", {rect.right() - side - 6, rect.midY() - side / 2, side, side}, Palette::accentSoft);
}

void paintBabyHeader(PictureCanvas& canvas, const Color& tint)
{
    canvas.fillRoundedVertical({6, -14, 308, 106}, 16, tint.lighter(0.62), tint.lighter(0.82));
    Rect frame{21, 1, 88, 88};
    canvas.shadowRounded(frame, 12, 3, 1.5);
    canvas.fillRounded(frame, 12, Palette::white);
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
    for (const auto& layer : layers) {
        double base = spec.height - layer.height;
        cairo_move_to(cr, 0, spec.height);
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
    double r = std::max(rect.w, rect.h) / 2;
    cairo_pattern_t* glow = cairo_pattern_create_radial(rect.midX(), rect.midY(), r * 0.2, rect.midX(), rect.midY(), r);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
    cairo_new_sub_path(cr);
    cairo_arc(cr, rect.midX(), rect.midY(), r, 0, 2 * M_PI);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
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
        canvas.roundedRect(rect.inset(0.75), 8);
        double dash[] = {4, 3};
        cairo_set_dash(cr, dash, 2, 0);
        canvas.stroke(Palette::accentSoft, 1.5);
        cairo_set_dash(cr, nullptr, 0, 0);
        IconPainter::draw(cr, "camera", {rect.midX() - 14, rect.y + 12, 28, 28}, Palette::accentSoft);
    }
    for (const auto& line : wordsOf(spec.detail("lines"))) {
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
    for (const auto& number : placementsOf(spec, "numbers")) {
        canvas.fillCircle(number.rect.midX(), number.rect.midY(), number.rect.h / 2, tint);
        canvas.text(number.name, number.rect, {9, true, Palette::white, TextAlign::Center});
    }
    paintIcons(canvas, spec, "icons", tint.darker(0.08));
    paintIcons(canvas, spec, "glyphs", Palette::accentSoft);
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
    canvas.fillCircle(spec.width / 2, spec.height - 7, 1.0, Palette::accentSoft.withAlpha(0.22));
    cairo_rectangle(cr, 0, spec.height - 2, spec.width, 2);
    canvas.fill(Palette::accentSoft);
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
    Rect textRect = back ? Rect{rect.x + 7, rect.y, rect.w - 8, rect.h} : rect.inset(2);
    for (const auto& caption : spec.captions)
        canvas.text(caption.text, textRect, {12, true, Palette::white, TextAlign::Center});
}

void paintButton(PictureCanvas& canvas, const PictureSpec& spec)
{
    Rect rect = whole(spec).inset(2);
    std::string style = spec.detail("style", "primary");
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
    int selected = selectedText == "none" ? -1 : std::atoi(selectedText.c_str());
    for (std::size_t i = 0; i < spec.captions.size(); ++i) {
        const Caption& caption = spec.captions[i];
        Rect cell = caption.rect ? *caption.rect : whole(spec);
        bool on = static_cast<int>(i) == selected;
        if (on) {
            Rect pad{cell.x + 3, cell.y + 4, cell.w - 6, cell.h - 7};
            canvas.shadowRounded(pad, 10, 2, 1);
            canvas.fillRoundedVertical(pad, 10, Palette::accent.lighter(0.2), Palette::accent);
        }
        Color ink = on ? Palette::white : Palette::inkSoft.mix(Palette::accentSoft, 0.35);
        if (i < icons.size())
            IconPainter::draw(cr, icons[i], {cell.midX() - 11, cell.y + 6, 22, 22}, ink, on ? Palette::accent : Palette::white);
        canvas.text(caption.text, {cell.x + 2, cell.y + 29, cell.w - 4, 15}, {11, true, on ? Palette::white : Palette::inkSoft, TextAlign::Center});
    }
}

void paintHeaderBar(PictureCanvas& canvas, const PictureSpec& spec)
{
    cairo_t* cr = canvas.context();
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

void paintModule(PictureCanvas& canvas, const PictureSpec& spec)
{
    Color tint = tintOf(spec);
    Rect card = whole(spec).inset(3);
    canvas.shadowRounded(card, 16, 3, 1.5);
    canvas.fillRoundedVertical(card, 16, tint.lighter(0.55), tint.lighter(0.82));
    canvas.strokeRounded(card, 16, tint.lighter(0.3).withAlpha(0.8), 1);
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

void paintCard(PictureCanvas& canvas, const PictureSpec& spec)
{
    Color tint = tintOf(spec);
    Rect card = whole(spec).inset(1.5);
    canvas.shadowRounded(card, 10, 1.5, 0.8);
    canvas.fillRounded(card, 10, Palette::white);
    if (spec.detail("band") != "none") {
        canvas.save();
        canvas.roundedRect(card, 10);
        cairo_clip(canvas.context());
        cairo_rectangle(canvas.context(), card.x, card.y, card.w, 28);
        canvas.fillVertical({card.x, card.y, card.w, 28}, tint.lighter(0.55), tint.lighter(0.72));
        canvas.restore();
    } else {
        cairo_rectangle(canvas.context(), card.x, card.y + 6, 3.5, card.h - 12);
        canvas.fill(tint);
    }
    canvas.strokeRounded(card, 10, tint.lighter(0.35), 1);
    for (const auto& rect : rectsOf(spec, "boxes"))
        canvas.fillRounded(rect, 5, tint.lighter(0.86));
    paintIcons(canvas, spec, "icons", tint.darker(0.12));
    paintCaptions(canvas, spec, tint);
}

void paintSwatch(PictureCanvas& canvas, const Rect& rect, const Color& color, const std::string& label)
{
    canvas.fillRounded(rect, 4, color);
    canvas.fillRounded({rect.x + 2, rect.y + 1.5, rect.w - 4, rect.h * 0.38}, 3, Palette::white.withAlpha(0.18));
    canvas.strokeRounded(rect, 4, color.darker(0.2), 0.8);
    Color text = luminance(color) > 0.55 ? Color{0.35, 0.24, 0.10} : Palette::white;
    canvas.text(label, rect.inset(1), {std::min(11.0, rect.h * 0.58), true, text, TextAlign::Center});
}

void paintSwatchList(PictureCanvas& canvas, const PictureSpec& spec)
{
    Rect panel = whole(spec).inset(1);
    canvas.fillRounded(panel, 7, Palette::white);
    canvas.strokeRounded(panel, 7, Palette::line, 1);
    auto colors = wordsOf(spec.detail("colors"));
    for (std::size_t i = 0; i < spec.captions.size(); ++i) {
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

void paintSideTab(PictureCanvas& canvas, const PictureSpec& spec)
{
    Rect tab{6, 2, spec.width - 8, spec.height - 4};
    canvas.shadowRounded(tab, 14, 2, 1);
    canvas.fillRoundedVertical(tab, 14, Palette::accent.lighter(0.25), Palette::accent);
    Rect visible{15, tab.y, tab.right() - 15, tab.h};
    paintChevronLeft(canvas, {visible.midX() - 9, tab.y + 6, 18, 18}, Palette::white);
    for (const auto& caption : spec.captions) {
        TextStyle style{13, true, Palette::white, TextAlign::Center};
        style.vertical = true;
        canvas.text(caption.text, {visible.x, tab.y + 26, visible.w, tab.h - 32}, style);
    }
}

// The baby inside the womb circle grows with the stage of the page (1 to 12).
void paintBabyInWomb(PictureCanvas& canvas, double cx, double cy, int stage)
{
    cairo_t* cr = canvas.context();
    const Color skin{1.0, 0.80, 0.76};
    const Color skinEdge{0.93, 0.55, 0.60};
    if (stage <= 3) {
        double r = 4 + stage * 4;
        canvas.fillCircle(cx, cy, r + 6, Palette::white.withAlpha(0.5));
        canvas.fillCircle(cx, cy, r, skin);
        canvas.fillCircle(cx - r * 0.3, cy - r * 0.3, r * 0.35, Palette::white.withAlpha(0.6));
        return;
    }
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
    canvas.fillPreserve(skin);
    canvas.stroke(skinEdge, 2.5);
    canvas.fillCircle(6, -38, 30, skin);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 6, -38, 30, 0, 2 * M_PI);
    canvas.stroke(skinEdge, 2.5);
    cairo_arc(cr, 18, -36, 5, 0.1 * M_PI, 0.9 * M_PI);
    canvas.stroke(skinEdge.darker(0.2), 2.5);
    canvas.fillCircle(24, -26, 5, Color{0.96, 0.55, 0.65, 0.45});
    // A drawn-up knee and a small hand under the chin make the curl read as a baby.
    canvas.fillCircle(27, 30, 15, skin);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 27, 30, 15, -0.9 * M_PI, 0.75 * M_PI);
    canvas.stroke(skinEdge, 2.2);
    canvas.fillCircle(24, -5, 7, skin);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 24, -5, 7, 0, 2 * M_PI);
    canvas.stroke(skinEdge, 2);
    cairo_restore(cr);
}

void paintCalendarPage(PictureCanvas& canvas, const PictureSpec& spec)
{
    cairo_t* cr = canvas.context();
    int stage = std::clamp(std::atoi(spec.detail("stage", "1").c_str()), 1, 12);
    cairo_rectangle(cr, 0, 0, spec.width, spec.height);
    canvas.fillVertical(whole(spec), Palette::blush, Palette::cream);
    paintPattern(canvas, spec, "dots");
    double cx = 160;
    double cy = 130;
    double womb = 62 + stage * 2.5;
    canvas.fillCircle(cx, cy, womb + 10, Palette::white.withAlpha(0.55));
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx - 20, cy - 25, 10, cx, cy, womb);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.95, 0.96, 1);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.98, 0.78, 0.85, 1);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, womb, 0, 2 * M_PI);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    paintBabyInWomb(canvas, cx, cy + 6, stage);
    const double sparkles[][3] = {{70, 60, 9}, {252, 70, 7}, {84, 190, 6}, {238, 196, 9}, {60, 150, 5}, {262, 160, 5}};
    for (const auto& s : sparkles)
        IconPainter::draw(cr, stage % 2 ? "star" : "heart", {s[0] - s[2], s[1] - s[2], s[2] * 2, s[2] * 2}, Palette::accentSoft.withAlpha(0.7));
    // Progress dots: one per page, the current one filled.
    for (int i = 1; i <= 12; ++i) {
        double x = 160 - 5.5 * 11 + (i - 1) * 11;
        canvas.fillCircle(x, 216, i == stage ? 3.6 : 2.4, i == stage ? Palette::accent : Palette::accentSoft.withAlpha(0.6));
    }
    paintPaperCard(canvas, {34, 226, 252, 136}, 12);
    paintCaptions(canvas, spec, tintOf(spec));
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

void eggOutline(cairo_t* cr, const Rect& r)
{
    double cx = r.midX();
    double w = r.w;
    double h = r.h;
    double top = r.y;
    cairo_move_to(cr, cx, top);
    cairo_curve_to(cr, cx + w * 0.40, top, cx + w / 2, top + h * 0.55, cx + w / 2, top + h * 0.62);
    cairo_curve_to(cr, cx + w / 2, top + h * 0.88, cx + w * 0.28, top + h, cx, top + h);
    cairo_curve_to(cr, cx - w * 0.28, top + h, cx - w / 2, top + h * 0.88, cx - w / 2, top + h * 0.62);
    cairo_curve_to(cr, cx - w / 2, top + h * 0.55, cx - w * 0.40, top, cx, top);
    cairo_close_path(cr);
}

void paintEgg(PictureCanvas& canvas, const PictureSpec& spec)
{
    cairo_t* cr = canvas.context();
    auto parsed = Color::fromHex(spec.detail("color"));
    Color color = parsed ? *parsed : Palette::accent;
    Rect r = whole(spec).inset(2);
    bool white = luminance(color) > 0.9;
    eggOutline(cr, r);
    cairo_pattern_t* shade = cairo_pattern_create_radial(r.x + r.w * 0.35, r.y + r.h * 0.3, 1, r.midX(), r.midY(), r.h * 0.7);
    Color light = color.lighter(0.35);
    Color deep = white ? Color{0.93, 0.88, 0.88} : color.darker(0.15);
    cairo_pattern_add_color_stop_rgba(shade, 0, light.r, light.g, light.b, 1);
    cairo_pattern_add_color_stop_rgba(shade, 1, deep.r, deep.g, deep.b, 1);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    canvas.stroke(white ? Palette::line.darker(0.1) : color.darker(0.3), 1.1);
    canvas.fillEllipse(r.x + r.w * 0.34, r.y + r.h * 0.3, r.w * 0.1, r.h * 0.12, Palette::white.withAlpha(0.6));
}

void paintListRow(PictureCanvas& canvas, const PictureSpec& spec)
{
    cairo_t* cr = canvas.context();
    cairo_rectangle(cr, 0, 0, spec.width, spec.height);
    canvas.fillVertical(whole(spec), Palette::white, Palette::petal);
    cairo_rectangle(cr, 0, spec.height - 1, spec.width, 1);
    canvas.fill(Palette::line);
    cairo_rectangle(cr, 0, 0, 4, spec.height - 1);
    canvas.fill(Palette::accentSoft);
    for (const auto& rect : rectsOf(spec, "well")) {
        canvas.fillRounded(rect, 6, Palette::blush);
        IconPainter::draw(cr, "video", rect.inset(12), Palette::accentSoft.withAlpha(0.7));
    }
    if (spec.detail("chevron") == "1")
        IconPainter::draw(cr, "chevron", {spec.width - 24, spec.height / 2 - 9, 18, 18}, Palette::accentSoft);
    paintIcons(canvas, spec, "icons", Palette::accentSoft);
}

void paintEggTemplate(PictureCanvas& canvas, const PictureSpec& spec)
{
    cairo_t* cr = canvas.context();
    auto window = parseRect(spec.detail("window"));
    Rect egg = window ? Rect{window->x - window->w, window->y - window->h, window->w * 2, window->h * 2} : Rect{57, 20, 200, 244};
    // The page around the window, then the window cut clear so the photo below shows.
    cairo_rectangle(cr, 0, 0, spec.width, spec.height);
    canvas.fillVertical(whole(spec), Color{0.99, 0.86, 0.86}, Palette::cream);
    paintPattern(canvas, spec, "hearts");
    eggOutline(cr, egg.inset(-9));
    canvas.fillPreserve(Color{0.86, 0.16, 0.24});
    canvas.stroke(Color{0.96, 0.78, 0.38}, 2.5);
    eggOutline(cr, egg.inset(-3));
    canvas.stroke(Color{1, 0.9, 0.6}, 1.2);
    cairo_save(cr);
    eggOutline(cr, egg);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);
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
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    canvas.fillVertical(outer, Color{0.90, 0.22, 0.28}, Color{0.74, 0.10, 0.18});
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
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
    canvas.strokeRounded(frame.inset(-2), 6, Palette::white, 2.5);
    canvas.fillCircle(frame.midX(), frame.midY(), 15, Color{0.2, 0.08, 0.14, 0.45});
    cairo_new_sub_path(cr);
    cairo_arc(cr, frame.midX(), frame.midY(), 15, 0, 2 * M_PI);
    canvas.stroke(Palette::white, 1.8);
    cairo_move_to(cr, frame.midX() - 4.5, frame.midY() - 7.5);
    cairo_line_to(cr, frame.midX() + 7.5, frame.midY());
    cairo_line_to(cr, frame.midX() - 4.5, frame.midY() + 7.5);
    cairo_close_path(cr);
    canvas.fill(Palette::white);
}

const std::map<std::string, LookFunction>& lookTable()
{
    static const std::map<std::string, LookFunction> table = {
        {"background", paintBackground},
        {"button", paintButton},
        {"calendarpage", paintCalendarPage},
        {"card", paintCard},
        {"egg", paintEgg},
        {"eggtemplate", paintEggTemplate},
        {"frame", paintFrame},
        {"headerbar", paintHeaderBar},
        {"iconbutton", paintIconButton},
        {"listrow", paintListRow},
        {"markbody", paintMarkBody},
        {"markhead", paintMarkHead},
        {"module", paintModule},
        {"navbar", paintNavbar},
        {"navbutton", paintNavButton},
        {"pattern", paintPatternTile},
        {"playbadge", paintPlayBadge},
        {"roundarrow", paintRoundArrow},
        {"sidetab", paintSideTab},
        {"strip", paintStrip},
        {"swatch", paintSingleSwatch},
        {"swatchlist", paintSwatchList},
    };
    return table;
}

std::string checkIcons(const PictureSpec& spec, const std::string& key)
{
    auto placements = parsePlacements(spec.detail(key));
    if (!placements)
        return "detail " + key + " is not a list of name@x,y,w,h";
    for (const auto& p : *placements) {
        if (!IconPainter::knows(p.name))
            return "unknown icon \"" + p.name + "\" in " + key;
    }
    return {};
}

}

std::vector<std::string> PicturePainter::looks()
{
    std::vector<std::string> out;
    for (const auto& [name, _] : lookTable())
        out.push_back(name);
    return out;
}

std::string PicturePainter::validate(const PictureSpec& spec)
{
    if (!lookTable().count(spec.look))
        return "unknown look \"" + spec.look + "\"";
    for (const auto& caption : spec.captions) {
        if (!textStyles().count(caption.style) && !drawnCaptionStyles().count(caption.style))
            return "unknown caption style \"" + caption.style + "\"";
    }
    for (const char* key : {"cards", "notecard", "rows", "boxes", "photo", "well", "text", "halo"}) {
        if (!parseRectList(spec.detail(key)))
            return std::string("detail ") + key + " is not a list of x,y,w,h";
    }
    // A strip names one icon per tab; elsewhere icons are placed name@x,y,w,h.
    for (const char* key : {"icons", "glyphs"}) {
        if (spec.look == "strip" && std::string(key) == "icons")
            continue;
        auto error = checkIcons(spec, key);
        if (!error.empty())
            return error;
    }
    for (const auto& line : wordsOf(spec.detail("lines"))) {
        if (!parseRectList(line + ",0"))
            return "detail lines is not a list of x,y,width";
    }
    if (!parsePlacements(spec.detail("numbers")))
        return "detail numbers is not a list of text@x,y,w,h";
    for (const char* key : {"icon"}) {
        std::string name = spec.detail(key);
        if (!name.empty() && !IconPainter::knows(name))
            return "unknown icon \"" + name + "\"";
    }
    for (const auto& name : wordsOf(spec.detail("icons"))) {
        if (spec.look == "strip" && !IconPainter::knows(name))
            return "unknown icon \"" + name + "\"";
    }
    for (const char* key : {"tint", "color"}) {
        std::string value = spec.detail(key);
        if (!value.empty() && !Color::fromHex(value))
            return std::string("detail ") + key + " \"" + value + "\" is not #rrggbb";
    }
    for (const auto& value : wordsOf(spec.detail("colors"))) {
        if (!Color::fromHex(value))
            return "colour \"" + value + "\" is not #rrggbb";
    }
    return {};
}

PicturePainter::Report PicturePainter::paint(cairo_t* cr, const PictureSpec& spec)
{
    auto it = lookTable().find(spec.look);
    if (it == lookTable().end())
        return {};
    PictureCanvas canvas(cr);
    cairo_save(cr);
    it->second(canvas, spec);
    cairo_restore(cr);
    return {canvas.smallestTextSize(), canvas.smallestText()};
}

}
