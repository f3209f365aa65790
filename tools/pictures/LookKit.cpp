/*
 * Supplies the look painters with parsed detail values, caption setting and common shapes. The
 * readers turn a detail string into values and fall back quietly when it does not parse, leaving
 * error messages to PicturePainter::validate. Captions flow from paintCaptions to paintCaption,
 * which picks a rectangle and then either draws a shape with text on it or looks the style up in a
 * table. The two style tables are shared with validation, so what is accepted there and what is
 * drawn here have to be changed together.
 */
#include "tools/pictures/LookKit.h"

#include "tools/pictures/IconPainter.h"
#include "tools/pictures/Palette.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace velnor::pictures::lookkit {

Rect whole(const PictureSpec& spec)
{
    return {0, 0, spec.width, spec.height};
}

Color tintOf(const PictureSpec& spec, const char* key, Color fallback)
{
    auto color = Color::fromHex(spec.detail(key));
    return color ? *color : fallback;
}

std::vector<Rect> rectsOf(const PictureSpec& spec, const std::string& key)
{
    // A list that does not parse comes back empty, so a painter looping over it draws nothing.
    // Validation calls the parser directly because this helper hides the difference.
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
    // Runs of spaces give no empty words: "a  b" yields "a" and "b", and an empty text yields an
    // empty list. Tabs and line breaks are not separators and stay inside a word.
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
    // Green weighs most and blue least, as the eye sees them; alpha is ignored. Palette::accent
    // comes out at about 0.43 on a scale from 0 to 1.
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

// Caption styles: how a text of the table is set.
const std::map<std::string, TextStyle>& textStyles()
{
    // Values are size, bold, colour and alignment. The entry with the empty name must stay:
    // paintCaption falls back to it with at(), which throws when the key is absent.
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
    // Each name needs its own branch in paintCaption. One added here alone would pass validation
    // but be set as plain default text.
    static const std::set<std::string> styles = {"button", "badge", "seal"};
    return styles;
}

void paintPill(PictureCanvas& canvas, const Rect& rect, const Color& top, const Color& bottom)
{
    // A pill 20 high gets radius 10 and fully round ends; from 24 upward the radius stays at 12.
    double radius = std::min(rect.h / 2, 12.0);
    canvas.shadowRounded(rect, radius, 1.5, 0.8);
    canvas.fillRoundedVertical(rect, radius, top, bottom);
    canvas.strokeRounded(rect, radius, bottom.darker(0.08).withAlpha(0.6), 0.8);
}

void paintCaption(PictureCanvas& canvas, const Caption& caption, const Rect& fallback, const Color& tint)
{
    // A caption with its own rectangle ignores the fallback, which paintCaptions sets to the whole
    // picture.
    Rect rect = caption.rect ? *caption.rect : fallback;
    if (caption.style == "button") {
        paintPill(canvas, rect.inset(0.5), Palette::accent.lighter(0.22), Palette::accent);
        // The size follows low buttons: 16 high gives 9.92 points, and from about 19.4 upward it
        // stays at 12.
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
    // A copy, because the colour may be replaced below and the table is shared by later captions.
    TextStyle style = it == textStyles().end() ? textStyles().at("") : it->second;
    // The tint affects this one style; the others keep their fixed colours.
    if (caption.style == "strong")
        style.color = tint.darker(0.45);
    canvas.text(caption.text, rect, style);
}

void paintCaptions(PictureCanvas& canvas, const PictureSpec& spec, const Color& tint)
{
    // Captions are drawn in list order, so a later one covers an earlier one where they overlap.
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
        // Rows lie at y 14, 54, 94 and so on, numbered 0, 1, 2. Odd rows start at x 30 instead of
        // 10, half a step over, which staggers the pattern.
        int row = static_cast<int>(y / step);
        for (double x = (row % 2 ? 30 : 10); x < spec.width; x += step) {
            // Hearts take (x, y) as their top left corner, dots as their centre. A kind other than
            // "hearts" gives dots.
            if (kind == "hearts")
                IconPainter::draw(cr, "heart", {x, y, 9, 9}, Palette::accentSoft.withAlpha(0.22));
            else
                canvas.fillCircle(x, y, 1.6, Palette::accentSoft.withAlpha(0.30));
        }
    }
}

void paintPaperCard(PictureCanvas& canvas, const Rect& rect, double radius)
{
    // The shadow has to come first, since the card is painted over its middle and leaves just the
    // rim showing.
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
    // Strict comparisons mean that touching edges do not count: a box ending at x 10 and one
    // starting at x 10 do not intersect.
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

void eggOutline(cairo_t* cr, const Rect& r)
{
    double cx = r.midX();
    double w = r.w;
    double h = r.h;
    double top = r.y;
    cairo_move_to(cr, cx, top);
    // Four curves run clockwise from the top, the left side mirroring the right. The widest point
    // lies at 0.62 of the height, which leaves the narrow end up; for the default 244-high egg
    // that is about 151 below its top. Code placing things at the sides, such as paintEggTemplate,
    // repeats this 0.62.
    cairo_curve_to(cr, cx + w * 0.40, top, cx + w / 2, top + h * 0.55, cx + w / 2, top + h * 0.62);
    cairo_curve_to(cr, cx + w / 2, top + h * 0.88, cx + w * 0.28, top + h, cx, top + h);
    cairo_curve_to(cr, cx - w * 0.28, top + h, cx - w / 2, top + h * 0.88, cx - w / 2, top + h * 0.62);
    cairo_curve_to(cr, cx - w / 2, top + h * 0.55, cx - w * 0.40, top, cx, top);
    cairo_close_path(cr);
}

}
