/*
 * Measures and draws read-only text. Measuring and drawing both start from specFor, so they share
 * the same text, line count and alignment. Drawing takes its font from fittedFont, which turns to
 * measureFitted only when its stored result no longer matches the label's settings.
 */
#include "platform/ui/Label.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace ui {

std::shared_ptr<Label> Label::create(Rect frame, const std::string& text)
{
    auto label = std::shared_ptr<Label>(new Label(frame));
    label->setText(text);
    return label;
}

Label::Label(Rect frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

platform::TextSpec Label::specFor(const Font& font, double width) const
{
    platform::TextSpec s;
    s.text = m_text;
    s.font = font;
    s.width = width;
    s.maxLines = m_lines;
    s.alignment = m_alignment;
    s.lineBreak = m_lineBreak;
    return s;
}

Size Label::sizeThatFits(Size limit) const
{
    platform::TextSpec s = specFor(m_font, limit.width > 0 ? limit.width : 0);
    // Measuring never truncates: the question is how much room the whole text needs.
    if (s.lineBreak != LineBreak::CharacterWrap)
        s.lineBreak = LineBreak::WordWrap;
    // A single line is measured unwrapped and its width cut to the limit afterwards: 300 points of
    // text under a limit of 200 gives 200 wide and one line high.
    if (m_lines == 1)
        s.width = 0;
    s.heightLimit = limit.height > 0 ? limit.height : 0;
    Size size = platform::TextLayout::measure(s);
    if (limit.width > 0)
        size.width = std::min(size.width, limit.width);
    return { std::ceil(size.width), std::ceil(size.height) };
}

void Label::sizeToFit()
{
    // A single line may grow past the present frame, while several lines wrap at the frame's
    // width, so that width has to be set first.
    Size s = sizeThatFits({ m_lines == 1 ? 0 : frame().width, 0 });
    Rect f = frame();
    setFrame({ f.x, f.y, s.width, s.height });
}

Font Label::fittedFont() const
{
    if (!m_shrink || m_lines != 1 || m_text.empty() || frame().width <= 0)
        return m_font;
    double width = frame().width;
    Fitted& f = m_fitted;
    // The stored width starts at -1, which no width reaching this line equals, so the first call
    // measures. A new setting that affects the fit must join this comparison.
    if (f.width == width && f.minimum == m_minimumFontSize && f.alignment == m_alignment && f.lineBreak == m_lineBreak && f.font == m_font
        && f.text == m_text)
        return f.result;
    f = { m_text, m_font, width, m_minimumFontSize, m_alignment, m_lineBreak, measureFitted(width) };
    return f.result;
}

Font Label::measureFitted(double width) const
{
    platform::TextSpec s = specFor(m_font, 0);
    double size = m_font.size();
    double natural = platform::TextLayout::measure(s).width;
    if (natural <= width)
        return m_font;
    // Shrink in proportion, then step down until it fits or reaches the minimum.
    const double minimum = m_minimumFontSize > 0 ? m_minimumFontSize : std::max(1.0, m_font.size() / 4);
    // With a 20-point font, 300 points of text, a width of 200 and a minimum of 12, this starts at
    // floor(13.3) = 13. The loop measures 13 and 12.5, then settles for 12 even if that is still
    // too wide.
    size = std::max(minimum, std::floor(size * width / natural));
    while (size > minimum) {
        s.font = m_font.withSize(size);
        if (platform::TextLayout::measure(s).width <= width)
            break;
        size -= 0.5;
    }
    return m_font.withSize(std::max(size, minimum));
}

void Label::draw(platform::Canvas& canvas) const
{
    View::draw(canvas);
    if (m_text.empty() || frame().isEmpty())
        return;
    Rect box { 0, 0, frame().width, frame().height };
    platform::TextSpec s = specFor(fittedFont(), box.width);
    // Lines that would fall below the frame are not drawn.
    s.heightLimit = m_lines == 0 ? box.height : 0;
    // The shadow goes first so that the text covers it.
    if (!m_shadowColor.isClear())
        canvas.drawText(s, box.offsetBy(m_shadowOffset.x, m_shadowOffset.y), m_shadowColor, true);
    canvas.drawText(s, box, m_textColor, true);
}

}
