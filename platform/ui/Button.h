#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {
class Image;
}

namespace ui {

class Label;

enum class ButtonType { Custom, RoundedRect };

// A tappable control with a picture, a background picture and a title per state (states
// without their own fall back to Normal). A tap is a touch that ends inside the button;
// `onTap` then runs. Bind it weakly to its target: `weakAction(self, &Screen::save)`.
class Button : public Control {
public:
    static std::shared_ptr<Button> create(Rect frame = {}, ButtonType type = ButtonType::Custom);
    // A custom button showing a bundle picture.
    static std::shared_ptr<Button> createWithPicture(Rect frame, const std::string& pictureName);

    ButtonType buttonType() const { return m_type; }

    void setImageNamed(const std::string& pictureName, ControlState state = ControlState::Normal);
    void setImage(std::shared_ptr<platform::Image> image, ControlState state = ControlState::Normal, std::string pictureName = {});
    void setBackgroundImageNamed(const std::string& pictureName, ControlState state = ControlState::Normal);
    void setBackgroundImage(std::shared_ptr<platform::Image> image, ControlState state = ControlState::Normal, std::string pictureName = {});
    void setTitle(const std::string& title, ControlState state = ControlState::Normal);
    void setTitleColor(const Color& color, ControlState state = ControlState::Normal);

    // What the current state shows.
    std::shared_ptr<platform::Image> currentImage() const;
    std::shared_ptr<platform::Image> currentBackgroundImage() const;
    std::string currentTitle() const;
    std::string currentPictureName() const;
    Color currentTitleColor() const;
    std::string title(ControlState state = ControlState::Normal) const;
    std::string pictureName(ControlState state = ControlState::Normal) const;

    Font titleFont() const { return m_titleFont; }
    void setTitleFont(const Font& font) { m_titleFont = font; }
    ContentMode imageContentMode() const { return m_imageMode; }
    void setImageContentMode(ContentMode mode) { m_imageMode = mode; }
    TextAlignment titleAlignment() const { return m_titleAlignment; }
    void setTitleAlignment(TextAlignment alignment) { m_titleAlignment = alignment; }
    EdgeInsets titleInsets() const { return m_titleInsets; }
    void setTitleInsets(const EdgeInsets& insets) { m_titleInsets = insets; }

    // Runs on a tap (after the touch ends inside).
    std::function<void()> onTap;
    // Runs when a touch goes down on the button.
    std::function<void()> onTouchDown;
    // Taps the button as a person would (runs onTap when enabled).
    void sendTap();

    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled() override;

    void draw(platform::Canvas& canvas) const override;
    std::string displayedText() const override { return currentTitle(); }
    std::string displayedPicture() const override;

protected:
    Button(Rect frame, ButtonType type);

private:
    struct Picture {
        std::shared_ptr<platform::Image> image;
        std::string name;
    };
    template<class M>
    static auto lookup(const M& map, ControlState state) -> const typename M::mapped_type*;

    ButtonType m_type;
    std::map<ControlState, Picture> m_images;
    std::map<ControlState, Picture> m_backgrounds;
    std::map<ControlState, std::string> m_titles;
    std::map<ControlState, Color> m_titleColors;
    Font m_titleFont = Font::boldSystemFont(15);
    ContentMode m_imageMode = ContentMode::ScaleToFill;
    TextAlignment m_titleAlignment = TextAlignment::Center;
    EdgeInsets m_titleInsets;
    bool m_tracking = false;
};

}
