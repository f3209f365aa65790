#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {

class View;

// What the navigation bar shows for one screen: a title (or a title view in its place) and
// custom views at the left and right. Without a left view the bar offers a back button to
// the screen below, unless hidesBackButton.
class NavigationItem {
public:
    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title) { m_title = title; changed(); }
    const std::shared_ptr<View>& titleView() const { return m_titleView; }
    void setTitleView(std::shared_ptr<View> view) { m_titleView = std::move(view); changed(); }
    const std::shared_ptr<View>& leftView() const { return m_leftView; }
    void setLeftView(std::shared_ptr<View> view) { m_leftView = std::move(view); changed(); }
    const std::shared_ptr<View>& rightView() const { return m_rightView; }
    void setRightView(std::shared_ptr<View> view) { m_rightView = std::move(view); changed(); }
    bool hidesBackButton() const { return m_hidesBack; }
    void setHidesBackButton(bool hides) { m_hidesBack = hides; changed(); }
    // The back button's text on the screen above this one; empty uses this item's title.
    const std::string& backTitle() const { return m_backTitle; }
    void setBackTitle(const std::string& title) { m_backTitle = title; changed(); }

    // Set by the navigation controller showing the item, so the bar follows changes.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    void changed()
    {
        if (auto f = m_changed)
            f();
    }

    std::function<void()> m_changed;
    std::string m_title;
    std::shared_ptr<View> m_titleView;
    std::shared_ptr<View> m_leftView;
    std::shared_ptr<View> m_rightView;
    bool m_hidesBack = false;
    std::string m_backTitle;
};

}
