#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Image;
}

namespace ui {

class Button;
class ImageView;
class Label;
class NavigationItem;

// The 44-point bar of a navigation controller: a background (a picture drawn at its own
// frame, or a tint), the top item's left view or back button, its title or title view,
// and its right view.
class NavigationBar : public View {
public:
    static std::shared_ptr<NavigationBar> create(Rect frame = { 0, 0, 320, 44 });

    // The background picture at `frame` in the bar's coordinates (the whole bar when empty).
    void setBackgroundImageNamed(const std::string& pictureName, Rect frame = {});
    void setBackgroundImage(std::shared_ptr<platform::Image> image, Rect frame = {}, std::string pictureName = {});
    // A picture repeated across the whole bar.
    void setBackgroundPatternNamed(const std::string& pictureName);
    Color tintColor() const { return m_tint; }
    void setTintColor(const Color& color) { m_tint = color; }
    // Text colour of the plain title label (when an item has no title view).
    Color titleColor() const { return m_titleColor; }
    void setTitleColor(const Color& color) { m_titleColor = color; }

    // Shows `item`; `backTitle` is non-empty when a back button is to be offered.
    void showItem(const NavigationItem& item, const std::string& backTitle);
    // Runs when the back button is tapped.
    std::function<void()> onBack;
    const std::shared_ptr<Button>& backButton() const { return m_back; }

    void draw(platform::Canvas& canvas) const override;

protected:
    explicit NavigationBar(Rect frame);

private:
    std::shared_ptr<ImageView> m_background;
    std::shared_ptr<View> m_itemLayer;
    std::shared_ptr<Button> m_back;
    Color m_tint = Color::rgb(0.976, 0.788, 0.855);
    Color m_titleColor = Color::white();
};

}
