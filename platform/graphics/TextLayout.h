#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

#include <memory>
#include <string>

typedef struct _PangoLayout PangoLayout;
typedef struct _cairo cairo_t;

namespace platform {

enum class TextAlignment { Left, Center, Right };

// How text that does not fit is cut.
enum class LineBreak { WordWrap, CharacterWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// What a layout is made from. Equal specs give equal layouts, so the cache keys on it.
struct TextSpec {
    std::string text;
    Font font;
    // Wrapping width in points; 0 or less means one unbounded line.
    double width = 0;
    // Height limit in points; 0 or less means none. Lines below it are dropped.
    double heightLimit = 0;
    // At most this many lines; 0 means any number.
    int maxLines = 1;
    TextAlignment alignment = TextAlignment::Left;
    LineBreak lineBreak = LineBreak::TruncateTail;

    std::string key() const;
};

// A shaped paragraph of text (a Pango layout at 72 dpi, so one unit is one point).
// Building one is the expensive part of drawing text: reuse it through TextLayoutCache.
class TextLayout {
public:
    static std::shared_ptr<TextLayout> create(const TextSpec& spec);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    const TextSpec& spec() const { return m_spec; }
    // The size the text takes in points (width of the widest line, height of all lines kept).
    Size size() const { return m_size; }
    int lineCount() const;
    // Whether the text had to be cut (ellipsized, or lines dropped for the limits).
    bool isTruncated() const;
    // Characters no installed font has a glyph for (drawn as boxes); 0 when the fonts cover the text.
    int unknownGlyphCount() const;

    // Draws with the top-left of the layout box at `origin` (the box is spec().width wide
    // when a width is set, so the alignment takes effect inside it).
    void draw(cairo_t* cr, Point origin, const Color& color) const;

    // The size `spec` needs without keeping a layout.
    static Size measure(const TextSpec& spec);

private:
    TextLayout(const TextSpec& spec, PangoLayout* layout);

    TextSpec m_spec;
    PangoLayout* m_layout = nullptr;
    Size m_size;
    Rect m_ink;
};

}
