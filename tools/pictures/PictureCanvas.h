#pragma once

#include "tools/pictures/Color.h"
#include "tools/pictures/PictureSpec.h"

#include <string>

typedef struct _cairo cairo_t;

namespace velnor::pictures {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    double size = 14;
    bool bold = false;
    Color color;
    TextAlign align = TextAlign::Left;
    // Characters one under the other (a vertical tab label).
    bool vertical = false;
};

// Drawing helpers over one Cairo context in point coordinates (the caller sets the scale).
// Text is set with Pango in the CJK font and shrinks to fit its rectangle rather than spill.
class PictureCanvas {
public:
    explicit PictureCanvas(cairo_t* cr) : m_cr(cr) { }

    cairo_t* context() const { return m_cr; }

    void roundedRect(const Rect& rect, double radius);
    void fill(const Color& color);
    void fillPreserve(const Color& color);
    void stroke(const Color& color, double width);
    void fillVertical(const Rect& rect, const Color& top, const Color& bottom);

    void fillRounded(const Rect& rect, double radius, const Color& color);
    void fillRoundedVertical(const Rect& rect, double radius, const Color& top, const Color& bottom);
    void strokeRounded(const Rect& rect, double radius, const Color& color, double width);
    // A soft drop shadow under a rounded rectangle.
    void shadowRounded(const Rect& rect, double radius, double blur = 3, double offsetY = 1.5);
    void fillCircle(double cx, double cy, double radius, const Color& color);
    void fillEllipse(double cx, double cy, double rx, double ry, const Color& color);

    // Draws text inside a rectangle, vertically centred; the size shrinks until the text fits.
    void text(const std::string& text, const Rect& rect, const TextStyle& style);

    void save();
    void restore();

    // The smallest size any text was set at so far, after shrinking to fit, and that text;
    // a picture whose captions had to shrink too far is not legible.
    double smallestTextSize() const { return m_smallestTextSize; }
    const std::string& smallestText() const { return m_smallestText; }

    static constexpr const char* kFontFamily = "WenQuanYi Micro Hei";

private:
    cairo_t* m_cr;
    double m_smallestTextSize = 0;
    std::string m_smallestText;
};

}
