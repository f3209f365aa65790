/*
 * Draws a one-line input and answers its return key. Drawing goes from border to text or
 * placeholder, then the underline of a composition, then the caret. The last two take their
 * position from the size drawText reports, so the text must be drawn first. Editing and focus come
 * from TextInput.
 */
#include "platform/ui/TextField.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextLayout.h"

#include <algorithm>

namespace ui {

std::shared_ptr<TextField> TextField::create(Rect frame)
{
    return std::shared_ptr<TextField>(new TextField(frame));
}

TextField::TextField(Rect frame)
    : TextInput(frame)
{
}

// The delegate and onReturn are both asked, and both must agree. onReturn runs even after the
// delegate has refused, because f() stands first in the condition.
bool TextField::pressReturn()
{
    // Keeps the field alive if a callback drops the last outside reference to it.
    auto self = shared_from_this();
    bool accepted = true;
    if (auto d = delegate())
        accepted = d->shouldReturn(*this);
    if (auto f = onReturn)
        accepted = f() && accepted;
    return accepted;
}

void TextField::draw(platform::Canvas& canvas) const
{
    Rect r { 0, 0, frame().width, frame().height };
    switch (m_border) {
    case TextBorderStyle::None:
        View::draw(canvas);
        break;
    case TextBorderStyle::Line:
    case TextBorderStyle::Bezel:
        canvas.fillRect(r, backgroundColor().isClear() ? Color::white() : backgroundColor());
        canvas.strokeRect(r, Color::gray(), 1);
        break;
    case TextBorderStyle::RoundedRect:
        canvas.fillRoundedRect(r, 6, Color::white());
        canvas.strokeRoundedRect(r, 6, Color::lightGray(), 1);
        break;
    }
    double pad = m_border == TextBorderStyle::None ? 0 : 6;
    Rect box = r.insetBy(pad, 0);
    // A composition alone already counts as content, so the placeholder vanishes with its first
    // character.
    bool empty = text().empty() && markedText().empty();
    platform::TextSpec s;
    s.text = empty ? placeholder() : displayedText() + markedText();
    s.font = font();
    s.width = box.width;
    s.alignment = textAlignment();
    // While editing, the end of a long text stays in sight.
    s.lineBreak = isFirstResponder() ? LineBreak::TruncateHead : LineBreak::TruncateTail;
    canvas.save();
    canvas.clip(r);
    Size drawn = canvas.drawText(s, box, empty ? Color::rgb(0.7, 0.7, 0.7) : textColor(), true);
    if (!markedText().empty() && drawn.width > 0) {
        // The composition is underlined at the end of what is shown.
        platform::TextSpec m { markedText(), font() };
        // Truncation can leave less on screen than the composition measures, so the underline is
        // never longer than the drawn text.
        double w = std::min(drawn.width, platform::TextLayout::measure(m).width);
        double right = box.x + drawn.width;
        if (textAlignment() == TextAlignment::Center)
            right = box.x + (box.width + drawn.width) / 2;
        else if (textAlignment() == TextAlignment::Right)
            right = box.maxX();
        // The lower edge of vertically centred text: height 30 with text 20 high gives 25.
        double base = (r.height + drawn.height) / 2;
        canvas.drawLine({ right - w, base }, { right, base }, Color::rgb(0.26, 0.42, 0.95), 1.5);
    }
    if (isFirstResponder()) {
        // The caret after the text.
        double x = box.x + (empty ? 0 : drawn.width);
        // For centred text 80 wide in a box 200 wide starting at 6, the caret base is 6 + (200 +
        // 80) / 2 = 146; an empty field gives 106, the middle.
        if (textAlignment() == TextAlignment::Center)
            x = box.x + (box.width + (empty ? 0 : drawn.width)) / 2;
        else if (textAlignment() == TextAlignment::Right)
            x = box.maxX();
        double h = font().size() * 1.2;
        canvas.fillRect({ x + 1, (r.height - h) / 2, 2, h }, Color::rgb(0.26, 0.42, 0.95));
    }
    canvas.restore();
}

}
