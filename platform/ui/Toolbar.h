#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Button;

enum class BarStyle { Default, Black, BlackTranslucent };
enum class ToolbarItemKind { Button, FlexibleSpace, FixedSpace, CustomView };
enum class ToolbarButtonStyle { Plain, Bordered, Done };

// One entry of a toolbar: a titled button, a space or a custom view.
struct ToolbarItem {
    ToolbarItemKind kind = ToolbarItemKind::Button;
    std::string title;
    ToolbarButtonStyle style = ToolbarButtonStyle::Bordered;
    std::function<void()> onTap;
    // Width of a fixed space or a button (0: from the title).
    double width = 0;
    std::shared_ptr<View> view;
    int tag = 0;

    static ToolbarItem button(std::string title, std::function<void()> onTap, ToolbarButtonStyle style = ToolbarButtonStyle::Bordered)
    {
        ToolbarItem i;
        i.title = std::move(title);
        i.onTap = std::move(onTap);
        i.style = style;
        return i;
    }
    static ToolbarItem flexibleSpace()
    {
        ToolbarItem i;
        i.kind = ToolbarItemKind::FlexibleSpace;
        return i;
    }
    static ToolbarItem fixedSpace(double width)
    {
        ToolbarItem i;
        i.kind = ToolbarItemKind::FixedSpace;
        i.width = width;
        return i;
    }
    static ToolbarItem custom(std::shared_ptr<View> view)
    {
        ToolbarItem i;
        i.kind = ToolbarItemKind::CustomView;
        i.view = std::move(view);
        return i;
    }
};

// A 44-point bar of items laid out left to right, flexible spaces sharing what is left
// (a picker sheet's "Cancel", space, "Done").
class Toolbar : public View {
public:
    static std::shared_ptr<Toolbar> create(Rect frame = { 0, 0, 320, 44 });

    void setItems(std::vector<ToolbarItem> items);
    const std::vector<ToolbarItem>& items() const { return m_items; }
    BarStyle barStyle() const { return m_style; }
    void setBarStyle(BarStyle style) { m_style = style; }

    void layoutSubviews() override;
    void draw(platform::Canvas& canvas) const override;

protected:
    explicit Toolbar(Rect frame);

private:
    std::vector<ToolbarItem> m_items;
    std::vector<std::shared_ptr<View>> m_itemViews;
    BarStyle m_style = BarStyle::Default;
};

}
