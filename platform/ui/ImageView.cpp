/*
 * Shows one picture in a view and supplies the shared routine that fits a picture into a
 * rectangle. The view only holds the picture, its name and a content mode; draw() hands these to
 * drawImageInRect(), which works out the target rectangle and clips where the picture could spill
 * over.
 */
#include "platform/ui/ImageView.h"

#include "platform/base/MainThread.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageLibrary.h"

#include <algorithm>

namespace ui {

std::shared_ptr<ImageView> ImageView::create(Rect frame)
{
    return std::shared_ptr<ImageView>(new ImageView(frame));
}

std::shared_ptr<ImageView> ImageView::createNamed(const std::string& pictureName, Point origin)
{
    auto view = create({ origin.x, origin.y, 0, 0 });
    view->setImageNamed(pictureName);
    if (view->m_image)
        view->setFrame({ origin.x, origin.y, view->m_image->width(), view->m_image->height() });
    return view;
}

ImageView::ImageView(Rect frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

// The name is kept even when no picture is found, so pictureName() still tells what was asked for.
void ImageView::setImageNamed(const std::string& pictureName)
{
    m_image = pictureName.empty() ? nullptr : platform::ImageLibrary::named(pictureName);
    m_pictureName = pictureName;
}

void ImageView::setImage(std::shared_ptr<platform::Image> image, std::string pictureName)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_image = std::move(image);
    m_pictureName = std::move(pictureName);
}

void ImageView::draw(platform::Canvas& canvas) const
{
    View::draw(canvas);
    if (m_image)
        drawImageInRect(canvas, *m_image, { 0, 0, frame().width, frame().height }, m_contentMode);
}

void drawImageInRect(platform::Canvas& canvas, const platform::Image& image, const Rect& rect, ContentMode mode, double alpha)
{
    double iw = image.displayWidth(), ih = image.displayHeight();
    // An empty picture would divide by zero below, and in Tile mode the loops would never advance.
    if (iw <= 0 || ih <= 0 || rect.isEmpty())
        return;
    Rect target = rect;
    switch (mode) {
    case ContentMode::ScaleToFill:
        break;
    case ContentMode::AspectFit:
    case ContentMode::AspectFill: {
        // For a picture of 100 by 50 in a 200 by 200 rectangle the scales are 2 and 4. AspectFit
        // takes 2, giving 200 by 100 with 50 free above and below; AspectFill takes 4, giving 400
        // by 200 with 100 cut off at each side.
        double sx = rect.width / iw, sy = rect.height / ih;
        double s = mode == ContentMode::AspectFit ? std::min(sx, sy) : std::max(sx, sy);
        target = { rect.x + (rect.width - iw * s) / 2, rect.y + (rect.height - ih * s) / 2, iw * s, ih * s };
        break;
    }
    case ContentMode::Center:
        target = { rect.x + (rect.width - iw) / 2, rect.y + (rect.height - ih) / 2, iw, ih };
        break;
    case ContentMode::Top:
        target = { rect.x + (rect.width - iw) / 2, rect.y, iw, ih };
        break;
    case ContentMode::TopLeft:
        target = { rect.x, rect.y, iw, ih };
        break;
    case ContentMode::Tile:
        // Tiles keep their full size, so the clip trims the last column and row. This case draws
        // many copies and therefore returns by itself.
        canvas.save();
        canvas.clip(rect);
        for (double y = rect.y; y < rect.maxY(); y += ih)
            for (double x = rect.x; x < rect.maxX(); x += iw)
                canvas.drawImageUpright(image, { x, y, iw, ih }, alpha);
        canvas.restore();
        return;
    }
    if (mode == ContentMode::ScaleToFill || mode == ContentMode::AspectFit) {
        canvas.drawImageUpright(image, target, alpha);
        return;
    }
    // The other modes may overflow the view; what is outside is not drawn.
    canvas.save();
    canvas.clip(rect);
    canvas.drawImageUpright(image, target, alpha);
    canvas.restore();
}

}
