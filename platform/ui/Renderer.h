#pragma once

#include "platform/graphics/TextLayoutCache.h"

#include <map>
#include <memory>
#include <utility>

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

    // The frame as an image of width x scale by height x scale pixels. Two images take turns:
    // the one returned stays as it is until the call after next.
    std::shared_ptr<platform::Image> render(const Window& window);
    // The frame drawn on `target`, an image of the same size that the caller keeps (such as a
    // window's own pixels). `holdsLastFrame`: the target still shows the frame this renderer
    // drew last, which a transition starting now is played from; only then is it copied.
    void render(const Window& window, platform::Image& target, bool holdsLastFrame);
    // What render() draws into its image, on `canvas` (any Cairo surface, such as a recording
    // of the frame's drawing). Called on its own it draws the window as it stands, with no
    // transition playing.
    void drawFrame(platform::Canvas& canvas, const Window& window);
    // One view and its subtree, for tests and thumbnails.
    std::shared_ptr<platform::Image> renderView(const View& view);

    platform::TextLayoutCache& textCache() { return m_cache; }
    double scale() const { return m_scale; }

    // Draws `view` and its subtree with the canvas at the view's parent's coordinates.
    static void drawTree(platform::Canvas& canvas, const View& view);

    // A view's picture from the frame before its transition began.
    struct Snapshot {
        std::shared_ptr<platform::Image> image;
        double end = 0;
    };

private:
    // Draws the frame on `target`; `previous` is the frame before it, or null.
    void drawPass(const Window& window, platform::Image& target, const platform::Image* previous);
    void drawStatusBar(platform::Canvas& canvas, const Window& window);
    void drawKeyboard(platform::Canvas& canvas, const Window& window);
    void drawFocusRing(platform::Canvas& canvas, const Window& window);

    double m_scale;
    platform::TextLayoutCache m_cache;
    std::shared_ptr<platform::Image> m_frames[2];
    int m_current = 0;
    double m_previousTime = -1;
    std::map<std::pair<const View*, double>, Snapshot> m_snapshots;
};

}
