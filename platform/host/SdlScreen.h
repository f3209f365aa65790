#pragma once

#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {
class Image;
}

namespace platform::host {

// The desktop window that shows the phone screen: 320 x 480 points drawn at a scale (see
// WindowScale) that fits the display's usable area unless one is asked for. The window can be
// resized: the scale then follows the window, so frames are drawn at the size they are shown,
// and the picture keeps its aspect, letterboxed. Mouse positions come back through SDL's
// logical size, which is the frame's, so toPoints() divides them by the scale.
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

    // Shows a frame of pixelWidth() x pixelHeight() (other sizes are stretched into the same box).
    void present(const Image& frame);
    std::uint32_t windowId() const;

    double scale() const { return m_scale; }
    int pixelWidth() const;
    int pixelHeight() const;
    // Follows a new window size: true when the scale changed, so frames must be drawn anew.
    bool followWindowSize();

    // A position in the window's logical box (the frame's pixels), in points.
    double toPoints(int logical) const { return logical / m_scale; }

private:
    SdlScreen() = default;
    bool makeTexture(std::string& error);

    double m_scale = 2;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
};

}
