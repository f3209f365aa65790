/*
 * Builds one button per item and keeps the selected index in step with the buttons' selected
 * state. A tap on a button runs tapItem, which selects first and then reports to the delegate and
 * to onSelect. setSelectedIndex called by the program reports to neither. m_items and m_buttons
 * are filled together by setItems and share their indices.
 */
#include "platform/ui/TabBar.h"

#include "platform/base/MainThread.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Button.h"

namespace ui {

std::shared_ptr<TabBar> TabBar::create(Rect frame)
{
    return std::shared_ptr<TabBar>(new TabBar(frame));
}

TabBar::TabBar(Rect frame)
    : View(frame)
{
}

void TabBar::setItems(std::vector<TabBarItem> items)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    for (auto& b : m_buttons)
        b->removeFromSuperview();
    m_buttons.clear();
    m_items = std::move(items);
    // The old index would point into the new list, so a new set of items starts with none
    // selected.
    m_selected = -1;
    // The bar owns the buttons and they own their onTap, so a strong reference here would keep the
    // bar alive for good. The bar must already be held by a shared_ptr.
    std::weak_ptr<TabBar> weak = std::static_pointer_cast<TabBar>(shared_from_this());
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        auto b = Button::create({});
        b->setTag(m_items[i].tag);
        // Read only while the buttons are built, so setDrawsItems has to come before setItems to
        // affect titles and pictures.
        if (m_drawsItems) {
            b->setTitle(m_items[i].title);
            b->setTitleFont(Font::boldSystemFont(10));
            b->setTitleInsets({ 30, 0, 0, 0 });
            if (!m_items[i].pictureName.empty())
                b->setImageNamed(m_items[i].pictureName);
            b->setImageContentMode(ContentMode::Top);
        }
        int index = static_cast<int>(i);
        b->onTap = [weak, index]() {
            if (auto bar = weak.lock())
                bar->tapItem(index);
        };
        addSubview(b);
        m_buttons.push_back(b);
    }
    layoutSubviews();
}

void TabBar::layoutSubviews()
{
    // Avoids dividing by zero buttons below.
    if (m_buttons.empty())
        return;
    // Five items on a 320 wide bar get 64 points each.
    double w = frame().width / static_cast<double>(m_buttons.size());
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setFrame({ i * w, 0, w, frame().height });
}

void TabBar::setSelectedIndex(int index)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // An index out of range becomes -1, which matches no button, so the loop below clears them
    // all.
    m_selected = index >= 0 && index < static_cast<int>(m_items.size()) ? index : -1;
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setSelected(static_cast<int>(i) == m_selected);
}

void TabBar::tapItem(int index)
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    auto self = shared_from_this();
    setSelectedIndex(index);
    // A copy, because the delegate may call setItems and replace the list before onSelect runs.
    TabBarItem item = m_items[static_cast<std::size_t>(index)];
    if (auto d = m_delegate.lock())
        d->didSelectItem(*this, item);
    if (auto f = onSelect)
        f(item);
}

void TabBar::draw(platform::Canvas& canvas) const
{
    View::draw(canvas);
    if (!m_drawsItems)
        return;
    Rect r { 0, 0, frame().width, frame().height };
    canvas.fillGradient(r, Color::rgb(0.25, 0.25, 0.25), Color::rgb(0.05, 0.05, 0.05));
    if (m_selected >= 0 && !m_buttons.empty()) {
        Rect f = m_buttons[static_cast<std::size_t>(m_selected)]->frame();
        canvas.fillRoundedRect(f.insetBy(3, 3), 4, Color::rgb(1, 1, 1, 0.15));
    }
}

}
