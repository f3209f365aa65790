#include "platform/ui/ActionSheet.h"

#include "platform/base/MainThread.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double margin = 20;
constexpr double buttonHeight = 44;

}

std::shared_ptr<ActionSheet> ActionSheet::create(const std::string& title, std::weak_ptr<ActionSheetDelegate> delegate,
    const std::string& cancelButton, const std::string& destructiveButton, const std::vector<std::string>& otherButtons)
{
    auto s = std::shared_ptr<ActionSheet>(new ActionSheet({}));
    s->setTitle(title);
    s->m_delegate = std::move(delegate);
    // The order of adding fixes the indexes: "Delete", then "A" and "B", then "Cancel" become 0,
    // 1, 2 and 3. An empty string adds no button and leaves its index unset.
    if (!destructiveButton.empty())
        s->m_destructiveIndex = s->addButton(destructiveButton);
    for (const auto& b : otherButtons)
        s->addButton(b);
    if (!cancelButton.empty())
        s->setCancelButtonIndex(s->addButton(cancelButton));
    return s;
}

void ActionSheet::setContentView(std::shared_ptr<View> content)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_content = std::move(content);
    m_needsLayout = true;
}

void ActionSheet::showInView(const std::shared_ptr<View>&)
{
    show();
}

void ActionSheet::notifyClicked(int index)
{
    if (auto d = delegate())
        d->clickedButtonAtIndex(*this, index);
}

void ActionSheet::notifyWillPresent()
{
    if (auto d = delegate())
        d->willPresent(*this);
}

void ActionSheet::notifyDidDismiss(int index)
{
    if (auto d = delegate())
        d->didDismissWithButtonIndex(*this, index);
}

void ActionSheet::buildLayout(Size screen)
{
    double y = 0;
    if (m_content) {
        addSubview(m_content);
        y = m_content->frame().maxY();
    } else {
        y = 12;
    }
    if (!title().empty()) {
        auto label = Label::create({ margin, y, screen.width - 2 * margin, 0 }, title());
        label->setFont(Font::systemFont(13));
        label->setTextColor(Color::white(0.85));
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setLineBreakMode(LineBreak::WordWrap);
        // Width is fixed and height left at 0, so the wrapped text decides how tall the label
        // gets.
        Size s = label->sizeThatFits({ screen.width - 2 * margin, 0 });
        label->setFrame({ margin, y, screen.width - 2 * margin, s.height });
        addSubview(label);
        y += s.height + 10;
    }
    for (int i = 0; i < numberOfButtons(); ++i) {
        // The cancel button gets 8 extra points above it. With no title or content, one plain
        // button lies at 12 to 56 and cancel at 72 to 116, giving a height of 136.
        if (i == cancelButtonIndex())
            y += 8;
        auto b = makeButton(i, { margin, y, screen.width - 2 * margin, buttonHeight });
        b->setCornerRadius(8);
        b->setTitleFont(Font::boldSystemFont(18));
        if (i == m_destructiveIndex) {
            b->setBackgroundColor(Color::rgb(0.85, 0.15, 0.15));
        } else if (i == cancelButtonIndex()) {
            b->setBackgroundColor(Color::rgb(0.25, 0.25, 0.28));
        } else {
            b->setBackgroundColor(Color::white(0.96));
            b->setTitleColor(Color::black());
        }
        y += buttonHeight + 8;
    }
    if (numberOfButtons() > 0)
        y += 12;
    double h = m_sheetHeight > 0 ? m_sheetHeight : std::max(y, 44.0);
    // Capping at the screen height keeps the sheet's top edge from going above y 0.
    h = std::min(h, screen.height);
    setFrame({ 0, screen.height - h, screen.width, h });
}

void ActionSheet::draw(platform::Canvas& canvas) const
{
    Rect r { 0, 0, frame().width, frame().height };
    Color base = m_style == ActionSheetStyle::Default ? Color::rgb(0.42, 0.45, 0.52, 0.96) : Color::rgb(0.05, 0.05, 0.05, 0.9);
    canvas.fillGradient(r, base, base.withAlpha(1));
    canvas.drawLine({ 0, 0.5 }, { r.width, 0.5 }, Color::white(1, 0.4));
}

}
