#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Image;
}

namespace ui {

// Tile repeats the picture at its own size from the top-left (a bar's background pattern).
enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center, Top, TopLeft, Tile };

// A picture stretched to the frame (by default). Takes no touches unless told to.
class ImageView : public View {
public:
    static std::shared_ptr<ImageView> create(Rect frame = {});
    // A view the picture's size in points, at the origin; a missing picture gives an empty view.
    static std::shared_ptr<ImageView> createNamed(const std::string& pictureName, Point origin = {});

    // A bundle picture by file name ("Title_block.png"); remembered for automation.
    void setImageNamed(const std::string& pictureName);
    void setImage(std::shared_ptr<platform::Image> image, std::string pictureName = {});
    const std::shared_ptr<platform::Image>& image() const { return m_image; }
    const std::string& pictureName() const { return m_pictureName; }
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode) { m_contentMode = mode; }

    void draw(platform::Canvas& canvas) const override;
    std::string displayedPicture() const override { return m_pictureName; }

protected:
    explicit ImageView(Rect frame);

private:
    std::shared_ptr<platform::Image> m_image;
    std::string m_pictureName;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
};

// Draws `image` into `rect` following `mode` (used by image views and buttons).
void drawImageInRect(platform::Canvas& canvas, const platform::Image& image, const Rect& rect, ContentMode mode, double alpha = 1);

}
