/*
 * Shows wrapped, multi-line text in a frame and scrolls it by one vertical offset. Drags and wheel
 * turns both end in setScrollOffset, which clamps the offset against the measured text height, and
 * draw then shifts the text up by it. Text, font and focus come from TextInput, which also gets
 * the end of a touch that did not turn into a drag.
 */
#include "platform/ui/TextView.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double padding = 8;
constexpr double dragThreshold = 6;

}

std::shared_ptr<TextView> TextView::create(Rect frame)
{
    return std::shared_ptr<TextView>(new TextView(frame));
}

TextView::TextView(Rect frame)
    : TextInput(frame)
{
    setBackgroundColor(Color::white());
    setFont(Font::systemFont(12));
}

bool TextView::pressReturn()
{
    return insertText("\n");
}

double TextView::contentHeight() const
{
    platform::TextSpec s;
    // A space stands in for empty text, so the measurement has a character to lay out.
    s.text = text().empty() ? " " : displayedText();
    s.font = font();
    // Has to match the box width in draw, or lines would wrap differently from how they were
    // measured. With zero insets a 320-point frame leaves 304.
    s.width = std::max(1.0, frame().width - 2 * padding - m_inset.left - m_inset.right);
    s.maxLines = 0;
    s.lineBreak = LineBreak::WordWrap;
    return platform::TextLayout::measure(s).height;
}

void TextView::setScrollOffset(double offset)
{
    double visible = frame().height - 2 * padding - m_inset.top - m_inset.bottom;
    // With zero insets a 100-point frame shows 84 points, so 200 points of text scroll by up to
    // 116. The floor of 0 also keeps the bounds of std::clamp in order when the text is shorter
    // than the frame.
    double max = std::max(0.0, contentHeight() - visible);
    m_offset = std::clamp(offset, 0.0, max);
}

bool TextView::claimsDrag(Point start, Point now) const
{
    // A move of 10 down and 4 across is claimed, while 10 down and 12 across is left to others.
    return m_scrollEnabled && std::abs(now.y - start.y) > dragThreshold && std::abs(now.y - start.y) >= std::abs(now.x - start.x);
}

void TextView::touchBegan(const Touch& touch)
{
    m_dragStart = touch.windowLocation;
    m_dragStartOffset = m_offset;
    m_dragging = false;
}

void TextView::touchMoved(const Touch& touch)
{
    if (!m_scrollEnabled)
        return;
    double dy = touch.windowLocation.y - m_dragStart.y;
    if (m_dragging || std::abs(dy) > dragThreshold) {
        m_dragging = true;
        // Counted from the offset at touch start, not from the last move, so clamping at an end
        // adds up no error. A finger 30 points up from offset 10 asks for 40.
        setScrollOffset(m_dragStartOffset - dy);
    }
}

void TextView::touchEnded(const Touch& touch)
{
    if (!m_dragging)
        TextInput::touchEnded(touch);
    m_dragging = false;
}

bool TextView::wheel(double, double dy)
{
    if (!m_scrollEnabled)
        return false;
    double before = m_offset;
    setScrollOffset(m_offset + dy);
    // False at either end of the text, so the parent can take the turn.
    return m_offset != before;
}

void TextView::draw(platform::Canvas& canvas) const
{
    View::draw(canvas);
    Rect r { 0, 0, frame().width, frame().height };
    Rect box = r.insetBy(padding, padding).inset(m_inset);
    bool empty = text().empty() && markedText().empty();
    if (empty && placeholder().empty() && !isFirstResponder())
        return;
    platform::TextSpec s;
    s.text = empty ? placeholder() : displayedText() + markedText();
    s.font = font();
    s.width = std::max(1.0, box.width);
    s.maxLines = 0;
    s.lineBreak = LineBreak::WordWrap;
    s.alignment = textAlignment();
    canvas.save();
    canvas.clip(r);
    Size drawn {};
    if (!s.text.empty())
        drawn = canvas.drawText(s, box.offsetBy(0, -m_offset), empty ? Color::rgb(0.7, 0.7, 0.7) : textColor());
    if (isFirstResponder() && empty) {
        double h = font().size() * 1.2;
        canvas.fillRect({ box.x, box.y, 2, h }, Color::rgb(0.26, 0.42, 0.95));
    }
    if (m_indicator && !empty) {
        double visible = box.height;
        double content = drawn.height;
        if (content > visible && visible > 0) {
            // With 100 points visible of 400 the bar is 25 high. At offset 150 of 300 it has
            // covered half of its 75 points of travel.
            double barH = std::max(12.0, visible * visible / content);
            double barY = padding + (visible - barH) * (m_offset / std::max(1.0, content - visible));
            canvas.fillRoundedRect({ r.width - 5, barY, 3, barH }, 1.5, Color::rgb(0, 0, 0, 0.4));
        }
    }
    canvas.restore();
}

}
