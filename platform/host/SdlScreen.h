#pragma once

#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
struct SDL_Surface;

namespace platform {
class Image;
}

namespace platform::host {

// The desktop window that shows the phone screen: 320 x 480 points drawn at a scale (see
// WindowScale) that fits the display's usable area unless one is asked for. The window can be
// resized: the scale then follows the window, so frames are drawn at the size they are shown,
// and the picture keeps its aspect, centred on black.
// Frames are drawn straight into the window's own pixels (SDL's window surface, which the X
// server reads from shared memory), so no copy of a frame is kept apart from what is shown;
// a window whose pixels are not 32-bit RGB gets frames drawn apart and converted.
// It knows nothing of views: it shows frames it is given.
class SdlScreen {
public:
    static constexpr int pointWidth = 320;
    static constexpr int pointHeight = 480;

    // Starts SDL's video and opens the window. Null with the reason in `error` when there
    // is no display or SDL cannot start.
    static std::unique_ptr<SdlScreen> open(const std::string& title, std::string& error, std::optional<double> scale = {});
    ~SdlScreen();
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    // The window's pixels where the frame shows, pixelWidth() x pixelHeight() at the scale,
    // to draw the next frame on before present(); null when frames must be drawn apart and
    // given to present(frame). Good until the next call of any other member.
    Image* frameTarget();
    // Whether frameTarget() still shows the frame drawn on it last (not after the window's
    // pixels were made anew, nor after a frame drawn apart was shown).
    bool holdsLastFrame() const { return m_holdsLastFrame; }
    // Shows what was drawn on frameTarget().
    void present();
    // Shows a frame drawn apart (other sizes are stretched into the same box).
    void present(const Image& frame);
    std::uint32_t windowId() const;

    double scale() const { return m_scale; }
    int pixelWidth() const;
    int pixelHeight() const;
    // Follows a new window size: true when the scale changed, so frames must be drawn anew.
    bool followWindowSize();

    // A mouse position in the window, in points of the screen.
    Point toPoints(int x, int y) const;

private:
    SdlScreen() = default;
    // The window's surface and the box the frame takes in it, made anew when either changed;
    // false when the window has no surface.
    bool attach();

    double m_scale = 2;
    SDL_Window* m_window = nullptr;
    // The surface frameTarget() was made on, and what it was then.
    struct Shape {
        SDL_Surface* surface = nullptr;
        void* pixels = nullptr;
        int width = 0;
        int height = 0;
        int pitch = 0;
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    Shape m_shape;
    std::shared_ptr<Image> m_target;
    bool m_holdsLastFrame = false;
    // The frame's box in the surface, and the surface's pixels per unit of mouse positions.
    int m_boxX = 0;
    int m_boxY = 0;
    int m_boxWidth = 1;
    int m_boxHeight = 1;
    double m_pixelsPerUnit = 1;
};

}
