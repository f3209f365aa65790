/*
 * Turns a list of items into child views and lays them out in a row over a gradient bar. setItems
 * rebuilds m_itemViews in step with m_items, and layoutSubviews walks both by the same index, so
 * the two must keep equal length and order. Layout makes two passes: the first adds up the known
 * widths and counts the flexible spaces, the second shares out the rest and sets the frames.
 */
#include "platform/ui/Toolbar.h"

#include "platform/base/MainThread.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Button.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double edge = 6;
// Applied between all neighbours, spaces included, so a flexible space of width 0 still separates
// its neighbours by 16.
constexpr double gap = 8;

}

std::shared_ptr<Toolbar> Toolbar::create(Rect frame)
{
    return std::shared_ptr<Toolbar>(new Toolbar(frame));
}

Toolbar::Toolbar(Rect frame)
    : View(frame)
{
}

void Toolbar::setItems(std::vector<ToolbarItem> items)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    for (auto& v : m_itemViews)
        if (v)
            v->removeFromSuperview();
    m_itemViews.clear();
    m_items = std::move(items);
    for (auto& item : m_items) {
        std::shared_ptr<View> v;
        if (item.kind == ToolbarItemKind::Button) {
            auto b = Button::create({});
            b->setTitle(item.title);
            b->setTitleFont(Font::boldSystemFont(13));
            b->setTag(item.tag);
            if (item.style != ToolbarButtonStyle::Plain) {
                b->setBackgroundColor(item.style == ToolbarButtonStyle::Done ? Color::rgb(0.2, 0.4, 0.85) : Color::rgb(1, 1, 1, 0.15));
                b->setCornerRadius(5);
                b->setBorder(1, Color::rgb(0, 0, 0, 0.4));
            }
            // Copied, not moved, because m_items keeps the item for items().
            b->onTap = item.onTap;
            v = b;
        } else if (item.kind == ToolbarItemKind::CustomView) {
            v = item.view;
        }
        if (v)
            addSubview(v);
        // Spaces push a null view, which keeps the index of each view equal to that of its item.
        m_itemViews.push_back(v);
    }
    layoutSubviews();
}

void Toolbar::layoutSubviews()
{
    double h = frame().height;
    std::vector<double> widths(m_items.size(), 0);
    double used = edge * 2;
    int flexible = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const auto& item = m_items[i];
        switch (item.kind) {
        case ToolbarItemKind::Button:
            // A title measuring 60 gives a width of 80, and one measuring 20 gets the minimum of
            // 50. The font must match the one set in setItems, or the measured width would not fit
            // the title.
            widths[i] = item.width > 0 ? item.width
                                       : std::max(50.0, platform::TextLayout::measure({ item.title, Font::boldSystemFont(13) }).width + 20);
            break;
        case ToolbarItemKind::FixedSpace: widths[i] = item.width; break;
        case ToolbarItemKind::CustomView: widths[i] = item.view ? item.view->frame().width : 0; break;
        case ToolbarItemKind::FlexibleSpace: ++flexible; break;
        }
        used += widths[i];
        if (i + 1 < m_items.size())
            used += gap;
    }
    // Two 60-point buttons around one flexible space in a 320-point bar use 12 + 120 + 16 = 148,
    // leaving 172, so the second button ends at 314. When the items are too wide, spare is 0 and
    // they run on past the right edge.
    double spare = std::max(0.0, frame().width - used);
    double x = edge;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // The division is reached only for a flexible space, so flexible is at least 1 there.
        double w = m_items[i].kind == ToolbarItemKind::FlexibleSpace ? spare / flexible : widths[i];
        if (auto& v = m_itemViews[i]) {
            // A custom view keeps its own height and a button gets 30; both are centred, so a
            // button in a 44-point bar sits at y 7.
            double vh = m_items[i].kind == ToolbarItemKind::CustomView ? v->frame().height : 30;
            v->setFrame({ x, (h - vh) / 2, w, vh });
        }
        x += w + gap;
    }
}

void Toolbar::draw(platform::Canvas& canvas) const
{
    Rect r { 0, 0, frame().width, frame().height };
    // The two black styles share one gradient and differ only in alpha: 1 for Black, 0.8 for the
    // translucent one.
    if (m_style == BarStyle::Default)
        canvas.fillGradient(r, Color::rgb(0.69, 0.74, 0.80), Color::rgb(0.43, 0.52, 0.62));
    else
        canvas.fillGradient(r, Color::rgb(0.25, 0.25, 0.25, m_style == BarStyle::Black ? 1 : 0.8), Color::rgb(0.02, 0.02, 0.02, m_style == BarStyle::Black ? 1 : 0.8));
    canvas.drawLine({ 0, 0.5 }, { r.width, 0.5 }, Color::rgb(0, 0, 0, 0.5));
}

}
