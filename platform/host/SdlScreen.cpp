#include "platform/host/SdlScreen.h"
#include "platform/host/SdlLibrary.h"
#include "platform/host/WindowScale.h"

#include "platform/graphics/Image.h"

#include <cairo.h>

namespace platform::host {

std::unique_ptr<SdlScreen> SdlScreen::open(const std::string& title, std::string& error, std::optional<double> scale)
{
    if (!LibraryFunctions<SdlApi>::get()) {
        error = "cannot start the display: " + LibraryFunctions<SdlApi>::unavailable();
        return nullptr;
    }
    // The framebuffer of the window is the one we draw into; SDL need not make a GL one.
    sdl().SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the display: ") + sdl().GetError();
        return nullptr;
    }
    std::unique_ptr<SdlScreen> screen(new SdlScreen());
    SDL_Rect usable {};
    if (scale)
        screen->m_scale = *scale;
    else if (sdl().GetDisplayUsableBounds(0, &usable) == 0)
        screen->m_scale = WindowScale::fitting(usable.w, usable.h);
    const int width = screen->pixelWidth();
    const int height = screen->pixelHeight();
    screen->m_window = sdl().CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!screen->m_window) {
        error = std::string("cannot open a window: ") + sdl().GetError();
        return nullptr;
    }
    // One picture copied to the window per frame needs no GPU; the software renderer also
    // runs the same under Xvfb. SDL_RENDER_DRIVER in the environment still picks another.
    sdl().SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    screen->m_renderer = sdl().CreateRenderer(screen->m_window, -1, 0);
    if (!screen->m_renderer) {
        error = std::string("cannot draw into the window: ") + sdl().GetError();
        return nullptr;
    }
    sdl().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (!screen->makeTexture(error))
        return nullptr;
    sdl().SetWindowMinimumSize(screen->m_window, pointWidth / 2, pointHeight / 2);
    return screen;
}

int SdlScreen::pixelWidth() const
{
    return WindowScale::pixels(pointWidth, m_scale);
}

int SdlScreen::pixelHeight() const
{
    return WindowScale::pixels(pointHeight, m_scale);
}

bool SdlScreen::makeTexture(std::string& error)
{
    if (m_texture)
        sdl().DestroyTexture(m_texture);
    // The logical size letterboxes the picture and maps mouse positions back into it.
    sdl().RenderSetLogicalSize(m_renderer, pixelWidth(), pixelHeight());
    m_texture = sdl().CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pixelWidth(), pixelHeight());
    if (!m_texture) {
        error = std::string("cannot make the screen texture: ") + sdl().GetError();
        return false;
    }
    return true;
}

bool SdlScreen::followWindowSize()
{
    int width = 0;
    int height = 0;
    if (sdl().GetRendererOutputSize(m_renderer, &width, &height) != 0 || width <= 0 || height <= 0)
        return false;
    const double fitting = WindowScale::filling(width, height);
    if (fitting == m_scale)
        return false;
    const double previous = m_scale;
    m_scale = fitting;
    std::string error;
    if (!makeTexture(error)) {
        m_scale = previous;
        makeTexture(error);
        return false;
    }
    return true;
}

SdlScreen::~SdlScreen()
{
    if (m_texture)
        sdl().DestroyTexture(m_texture);
    if (m_renderer)
        sdl().DestroyRenderer(m_renderer);
    if (m_window)
        sdl().DestroyWindow(m_window);
    sdl().QuitSubSystem(SDL_INIT_VIDEO);
}

std::uint32_t SdlScreen::windowId() const
{
    return sdl().GetWindowID(m_window);
}

void SdlScreen::present(const Image& frame)
{
    cairo_surface_t* surface = frame.surface();
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    int textureWidth = pixelWidth();
    int textureHeight = pixelHeight();
    if (pixels && width == textureWidth && height == textureHeight) {
        sdl().UpdateTexture(m_texture, nullptr, pixels, stride);
    } else if (pixels) {
        // A frame of another size is copied into a texture of its own size and stretched.
        SDL_Texture* other = sdl().CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
        if (other) {
            sdl().UpdateTexture(other, nullptr, pixels, stride);
            sdl().SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
            sdl().RenderClear(m_renderer);
            sdl().RenderCopy(m_renderer, other, nullptr, nullptr);
            sdl().RenderPresent(m_renderer);
            sdl().DestroyTexture(other);
        }
        return;
    }
    sdl().SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    sdl().RenderClear(m_renderer);
    sdl().RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    sdl().RenderPresent(m_renderer);
}

}
