#include "platform/host/SdlScreen.h"

#include "platform/graphics/Image.h"

#include <SDL.h>
#include <cairo.h>

namespace platform::host {

std::unique_ptr<SdlScreen> SdlScreen::open(const std::string& title, std::string& error)
{
    // The framebuffer of the window is the one we draw into; SDL need not make a GL one.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the display: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlScreen> screen(new SdlScreen());
    int width = pointWidth * scale;
    int height = pointHeight * scale;
    screen->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!screen->m_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // One picture copied to the window per frame needs no GPU; the software renderer also
    // runs the same under Xvfb. SDL_RENDER_DRIVER in the environment still picks another.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    screen->m_renderer = SDL_CreateRenderer(screen->m_window, -1, 0);
    if (!screen->m_renderer) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The logical size letterboxes the picture and maps mouse positions back into it.
    SDL_RenderSetLogicalSize(screen->m_renderer, width, height);
    screen->m_texture = SDL_CreateTexture(screen->m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!screen->m_texture) {
        error = std::string("cannot make the screen texture: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(screen->m_window, pointWidth / 2, pointHeight / 2);
    return screen;
}

SdlScreen::~SdlScreen()
{
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::uint32_t SdlScreen::windowId() const
{
    return SDL_GetWindowID(m_window);
}

void SdlScreen::present(const Image& frame)
{
    cairo_surface_t* surface = frame.surface();
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    int textureWidth = pointWidth * scale;
    int textureHeight = pointHeight * scale;
    if (pixels && width == textureWidth && height == textureHeight) {
        SDL_UpdateTexture(m_texture, nullptr, pixels, stride);
    } else if (pixels) {
        // A frame of another size is copied into a texture of its own size and stretched.
        SDL_Texture* other = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
        if (other) {
            SDL_UpdateTexture(other, nullptr, pixels, stride);
            SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
            SDL_RenderClear(m_renderer);
            SDL_RenderCopy(m_renderer, other, nullptr, nullptr);
            SDL_RenderPresent(m_renderer);
            SDL_DestroyTexture(other);
        }
        return;
    }
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
}

}
