#pragma once

#include "platform/ui/View.h"

#include <string>

namespace platform {
struct TextSpec;
}

namespace ui {

// Read-only text: font, colour, alignment, a number of lines (0 for any), wrapping and
// shrinking the font to fit the width. The text sits vertically centred in the frame.
// A label's background is clear until set; it takes no touches.
class Label : public View {
public:
    static std::shared_ptr<Label> create(Rect frame = {}, const std::string& text = {});

    const std::string& text() const { return m_text; }
    void setText(const std::string& text)
    {
        VELNOR_ASSERT_MAIN_THREAD(this);
        m_text = text;
    }
    const Font& font() const { return m_font; }
    void setFont(const Font& font) { m_font = font; }
    Color textColor() const { return m_textColor; }
    void setTextColor(const Color& color) { m_textColor = color; }
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment) { m_alignment = alignment; }
    int numberOfLines() const { return m_lines; }
    void setNumberOfLines(int lines) { m_lines = lines < 0 ? 0 : lines; }
    LineBreak lineBreakMode() const { return m_lineBreak; }
    void setLineBreakMode(LineBreak mode) { m_lineBreak = mode; }
    bool adjustsFontSizeToFitWidth() const { return m_shrink; }
    void setAdjustsFontSizeToFitWidth(bool shrink) { m_shrink = shrink; }
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double size) { m_minimumFontSize = size; }
    Color shadowColor() const { return m_shadowColor; }
    void setShadow(const Color& color, Point offset) { m_shadowColor = color; m_shadowOffset = offset; }

    // The size the text needs within `limit` (a zero width or height means no limit),
    // in the label's font and line rules.
    Size sizeThatFits(Size limit) const;
    void sizeToFit();
    // The font actually drawn: smaller than font() when shrinking to fit the width. Measured
    // again only when the text, the font, the width or the rules changed since the last time.
    Font fittedFont() const;

    void draw(platform::Canvas& canvas) const override;
    std::string displayedText() const override { return m_text; }

protected:
    explicit Label(Rect frame);

private:
    platform::TextSpec specFor(const Font& font, double width) const;
    Font measureFitted(double width) const;

    std::string m_text;
    Font m_font = Font::systemFont(17);
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::Left;
    int m_lines = 1;
    LineBreak m_lineBreak = LineBreak::TruncateTail;
    bool m_shrink = false;
    double m_minimumFontSize = 0;
    Color m_shadowColor = Color::clear();
    Point m_shadowOffset;

    // The last font fitted and what it was fitted for: measuring shapes the text anew, which
    // costs more than drawing it, and a label is drawn in every frame.
    struct Fitted {
        std::string text;
        Font font;
        double width = -1;
        double minimum = 0;
        TextAlignment alignment = TextAlignment::Left;
        LineBreak lineBreak = LineBreak::TruncateTail;
        Font result;
    };
    mutable Fitted m_fitted;
};

}
