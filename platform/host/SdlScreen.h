#pragma once

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {
class Image;
}

namespace platform::host {

// The desktop window that shows the phone screen: 320 x 480 points drawn at 2x into a
// 640 x 960 window that can be resized; the picture keeps its aspect and is letterboxed.
// Mouse positions come back through SDL's logical size, so toPoints() only halves them.
// It knows nothing of views: it shows frames it is given.
class SdlScreen {
public:
    static constexpr int pointWidth = 320;
    static constexpr int pointHeight = 480;
    static constexpr int scale = 2;

    // Starts SDL's video and opens the window. Null with the reason in `error` when there
    // is no display or SDL cannot start.
    static std::unique_ptr<SdlScreen> open(const std::string& title, std::string& error);
    ~SdlScreen();
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    // Shows a frame of 640 x 960 pixels (other sizes are stretched into the same box).
    void present(const Image& frame);
    std::uint32_t windowId() const;

    // A position in window pixels of the logical 640 x 960 box, in points.
    static double toPoints(int logical) { return logical / double(scale); }

private:
    SdlScreen() = default;

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
};

}
