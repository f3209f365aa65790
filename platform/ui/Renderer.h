#pragma once

#include "platform/graphics/TextLayoutCache.h"

#include <memory>

namespace platform {
class Canvas;
class Image;
}

namespace ui {

class View;
class Window;

// Draws a window's view tree with Cairo and Pango at a scale (2 by default) into an image:
// the views in order with their alpha and clipping, the keyboard panel where the keyboard
// covers the screen, a focus ring around the input being edited, the modal layer on top and
// the status bar (time from platform::Clock, battery). Keep one renderer per window: it
// reuses its text layouts and its target image between frames.
class Renderer {
public:
    explicit Renderer(double scale = 2);
    ~Renderer();

    // The frame as an image of width x scale by height x scale pixels (reused: draw it or copy
    // it before the next call).
    std::shared_ptr<platform::Image> render(const Window& window);
    // One view and its subtree, for tests and thumbnails.
    std::shared_ptr<platform::Image> renderView(const View& view);

    platform::TextLayoutCache& textCache() { return m_cache; }
    double scale() const { return m_scale; }

    // Draws `view` and its subtree with the canvas at the view's parent's coordinates.
    static void drawTree(platform::Canvas& canvas, const View& view);

private:
    void drawStatusBar(platform::Canvas& canvas, const Window& window);
    void drawKeyboard(platform::Canvas& canvas, const Window& window);
    void drawFocusRing(platform::Canvas& canvas, const Window& window);

    double m_scale;
    platform::TextLayoutCache m_cache;
    std::shared_ptr<platform::Image> m_target;
};

}
