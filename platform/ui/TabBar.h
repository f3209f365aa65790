#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Button;
class TabBar;

struct TabBarItem {
    std::string title;
    std::string pictureName;
    int tag = 0;
};

class TabBarDelegate {
public:
    virtual ~TabBarDelegate() = default;
    virtual void didSelectItem(TabBar&, const TabBarItem&) {}
};

// A strip of tab items side by side, each a button tagged with its item's tag. Tapping one
// selects it and tells the delegate (held weakly) and onSelect. With setDrawsItems(false)
// the items are invisible hit areas under a picture the owner draws over the strip.
class TabBar : public View {
public:
    static std::shared_ptr<TabBar> create(Rect frame = { 0, 431, 320, 49 });

    void setItems(std::vector<TabBarItem> items);
    const std::vector<TabBarItem>& items() const { return m_items; }
    // -1 when none is selected.
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    void setDelegate(std::weak_ptr<TabBarDelegate> delegate) { m_delegate = std::move(delegate); }
    std::function<void(const TabBarItem&)> onSelect;
    void setDrawsItems(bool draws) { m_drawsItems = draws; }
    bool drawsItems() const { return m_drawsItems; }
    // Taps item `index` as a person would.
    void tapItem(int index);

    void layoutSubviews() override;
    void draw(platform::Canvas& canvas) const override;

protected:
    explicit TabBar(Rect frame);

private:
    std::vector<TabBarItem> m_items;
    std::vector<std::shared_ptr<Button>> m_buttons;
    std::weak_ptr<TabBarDelegate> m_delegate;
    int m_selected = -1;
    bool m_drawsItems = true;
};

}
