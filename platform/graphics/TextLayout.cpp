#include "platform/graphics/TextLayout.h"

#include "platform/base/Text.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace platform {

namespace {

// One Pango context per thread at 72 dpi without hinting of metrics, so a layout measured
// once draws the same at any scale.
PangoContext* context()
{
    thread_local PangoContext* ctx = [] {
        PangoFontMap* map = pango_cairo_font_map_get_default();
        PangoContext* c = pango_font_map_create_context(map);
        pango_cairo_context_set_resolution(c, 72);
        cairo_font_options_t* opts = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(c, opts);
        cairo_font_options_destroy(opts);
        return c;
    }();
    return ctx;
}

bool truncates(LineBreak b)
{
    return b == LineBreak::TruncateHead || b == LineBreak::TruncateTail || b == LineBreak::TruncateMiddle;
}

PangoEllipsizeMode ellipsizeFor(LineBreak b)
{
    switch (b) {
    case LineBreak::TruncateHead: return PANGO_ELLIPSIZE_START;
    case LineBreak::TruncateMiddle: return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreak::TruncateTail: return PANGO_ELLIPSIZE_END;
    default: return PANGO_ELLIPSIZE_NONE;
    }
}

// Whether the layout box is given to Pango (wrapping, ellipsizing and aligning in it) or the
// text runs on one unbounded line that is aligned and clipped by the caller.
bool usesPangoWidth(const TextSpec& s)
{
    if (s.width <= 0)
        return false;
    return s.maxLines != 1 || truncates(s.lineBreak);
}

PangoLayout* build(const TextSpec& s)
{
    PangoLayout* layout = pango_layout_new(context());
    // Pango needs valid UTF-8; damaged bytes show as replacement characters.
    std::string shown = s.text;
    if (!text::isValidUtf8(shown)) {
        gchar* valid = g_utf8_make_valid(shown.data(), static_cast<gssize>(shown.size()));
        shown = valid;
        g_free(valid);
    }
    // One-line text shows what comes before its first line break (Pango limits lines per
    // paragraph, and would otherwise show every paragraph).
    if (s.maxLines == 1) {
        std::size_t br = shown.find_first_of("\r\n");
        if (br != std::string::npos) {
            shown.resize(br);
            if (truncates(s.lineBreak))
                shown += "\u2026";
        }
    }
    pango_layout_set_text(layout, shown.data(), static_cast<int>(shown.size()));
    PangoFontDescription* d = s.font.createDescription();
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    if (usesPangoWidth(s)) {
        pango_layout_set_width(layout, static_cast<int>(std::lround(s.width * PANGO_SCALE)));
        pango_layout_set_wrap(layout, s.lineBreak == LineBreak::CharacterWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        PangoAlignment a = s.alignment == TextAlignment::Center ? PANGO_ALIGN_CENTER
            : s.alignment == TextAlignment::Right                ? PANGO_ALIGN_RIGHT
                                                                 : PANGO_ALIGN_LEFT;
        pango_layout_set_alignment(layout, a);
        if (truncates(s.lineBreak) || s.maxLines > 1) {
            pango_layout_set_ellipsize(layout, truncates(s.lineBreak) ? ellipsizeFor(s.lineBreak) : PANGO_ELLIPSIZE_END);
            if (s.maxLines > 0)
                pango_layout_set_height(layout, -s.maxLines);
            else if (s.heightLimit > 0)
                pango_layout_set_height(layout, static_cast<int>(s.heightLimit * PANGO_SCALE));
        }
    }
    return layout;
}

Size logicalSize(PangoLayout* layout, const TextSpec& s)
{
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    Size size { static_cast<double>(w) / PANGO_SCALE, static_cast<double>(h) / PANGO_SCALE };
    if (s.maxLines > 0 && s.maxLines < pango_layout_get_line_count(layout)) {
        // Lines past the limit are not shown: the height is that of the lines kept.
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        int kept = 0;
        int bottom = 0;
        do {
            if (kept++ >= s.maxLines)
                break;
            int y0 = 0, y1 = 0;
            pango_layout_iter_get_line_yrange(it, &y0, &y1);
            bottom = y1;
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        size.height = static_cast<double>(bottom) / PANGO_SCALE;
    }
    if (s.heightLimit > 0)
        size.height = std::min(size.height, s.heightLimit);
    if (s.width > 0)
        size.width = std::min(size.width, s.width);
    return size;
}

}

namespace {

// Where the layout's glyphs put ink, relative to its top-left, in points.
Rect inkRect(PangoLayout* layout)
{
    PangoRectangle ink {};
    pango_layout_get_extents(layout, &ink, nullptr);
    const double unit = PANGO_SCALE;
    return { ink.x / unit, ink.y / unit, ink.width / unit, ink.height / unit };
}

}

std::string TextSpec::key() const
{
    // The numbers as their bytes, as Font::key has its size.
    const int shape[] = { maxLines, static_cast<int>(alignment), static_cast<int>(lineBreak) };
    std::string key = font.key();
    key.reserve(key.size() + 2 * sizeof(double) + sizeof shape + 2 + text.size());
    key += '\x1f';
    key.append(reinterpret_cast<const char*>(&width), sizeof width);
    key.append(reinterpret_cast<const char*>(&heightLimit), sizeof heightLimit);
    key.append(reinterpret_cast<const char*>(shape), sizeof shape);
    key += '\x1f';
    key += text;
    return key;
}

TextLayout::TextLayout(const TextSpec& spec, PangoLayout* layout)
    : m_spec(spec)
    , m_layout(layout)
    , m_size(logicalSize(layout, spec))
    , m_ink(inkRect(layout))
{
}

TextLayout::~TextLayout()
{
    if (m_layout)
        g_object_unref(m_layout);
}

std::shared_ptr<TextLayout> TextLayout::create(const TextSpec& spec)
{
    return std::shared_ptr<TextLayout>(new TextLayout(spec, build(spec)));
}

Size TextLayout::measure(const TextSpec& spec)
{
    // Labels that shrink their font to fit measure their text at every draw; shaping it is the
    // costly part, so the sizes of the last texts measured on this thread are kept.
    constexpr std::size_t keptSizes = 1024;
    thread_local std::unordered_map<std::string, Size> measured;
    std::string key = spec.key();
    if (auto found = measured.find(key); found != measured.end())
        return found->second;
    PangoLayout* layout = build(spec);
    Size s = logicalSize(layout, spec);
    g_object_unref(layout);
    if (measured.size() >= keptSizes)
        measured.clear();
    measured.emplace(std::move(key), s);
    return s;
}

int TextLayout::lineCount() const
{
    return pango_layout_get_line_count(m_layout);
}

bool TextLayout::isTruncated() const
{
    if (pango_layout_is_ellipsized(m_layout))
        return true;
    if (m_spec.maxLines > 0 && lineCount() > m_spec.maxLines)
        return true;
    int w = 0, h = 0;
    pango_layout_get_size(m_layout, &w, &h);
    if (m_spec.heightLimit > 0 && h > m_spec.heightLimit * PANGO_SCALE + 1)
        return true;
    return !usesPangoWidth(m_spec) && m_spec.width > 0 && w > m_spec.width * PANGO_SCALE + 1;
}

int TextLayout::unknownGlyphCount() const
{
    return pango_layout_get_unknown_glyphs_count(m_layout);
}

void TextLayout::draw(cairo_t* cr, Point origin, const Color& color) const
{
    double x = origin.x;
    if (!usesPangoWidth(m_spec) && m_spec.width > 0) {
        // One unbounded line, aligned in the box here (and clipped to it by the caller).
        int w = 0, h = 0;
        pango_layout_get_size(m_layout, &w, &h);
        double free = m_spec.width - static_cast<double>(w) / PANGO_SCALE;
        if (m_spec.alignment == TextAlignment::Center)
            x += free / 2;
        else if (m_spec.alignment == TextAlignment::Right)
            x += free;
    }
    // Text wholly outside the clip (a label scrolled out of sight) draws nothing: its glyphs
    // are not even looked at. The ink is widened by two points for the pixels its edges touch.
    double clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
    cairo_clip_extents(cr, &clipX0, &clipY0, &clipX1, &clipY1);
    constexpr double edge = 2;
    if (x + m_ink.x - edge >= clipX1 || x + m_ink.maxX() + edge <= clipX0 || origin.y + m_ink.y - edge >= clipY1
        || origin.y + m_ink.maxY() + edge <= clipY0)
        return;
    cairo_save(cr);
    bool limitLines = m_spec.maxLines > 0 && lineCount() > m_spec.maxLines;
    if (limitLines || m_spec.heightLimit > 0 || (!usesPangoWidth(m_spec) && m_spec.width > 0)) {
        double w = m_spec.width > 0 ? m_spec.width : m_size.width;
        cairo_rectangle(cr, origin.x, origin.y, w, m_size.height);
        cairo_clip(cr);
    }
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    cairo_move_to(cr, x, origin.y);
    pango_cairo_show_layout(cr, m_layout);
    cairo_restore(cr);
}

}

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig and Pango keep their font caches for the life of the process and never free
// them; that is not a leak of ours. Every program that lays out text links this file.
// D-Bus, which SDL loads for the window's input method, keeps its global data the same way.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libpangocairo-1.0.so\nleak:libharfbuzz.so\n"
           "leak:libdbus-1.so\n";
}
#endif
