#include "platform/host/SdlScreen.h"
#include "platform/host/SdlLibrary.h"
#include "platform/host/WindowScale.h"

#include "platform/graphics/Image.h"

#include <algorithm>
#include <cairo.h>

namespace platform::host {

namespace {

// Surfaces whose pixels Cairo's ARGB32 lays out the same way (the top byte of RGB888 unused).
bool takesCairoPixels(const SDL_Surface& surface)
{
    return surface.format->format == SDL_PIXELFORMAT_RGB888 || surface.format->format == SDL_PIXELFORMAT_ARGB8888;
}

}

std::unique_ptr<SdlScreen> SdlScreen::open(const std::string& title, std::string& error, std::optional<double> scale)
{
    if (!LibraryFunctions<SdlApi>::get()) {
        error = "cannot start the display: " + LibraryFunctions<SdlApi>::unavailable();
        return nullptr;
    }
    // The window's own pixels are the ones we draw into; SDL need not put a GL texture
    // behind them.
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
    if (!screen->attach()) {
        error = std::string("cannot draw into the window: ") + sdl().GetError();
        return nullptr;
    }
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

bool SdlScreen::attach()
{
    // SDL makes the surface anew after the window changed size, and frees the old one then.
    SDL_Surface* surface = sdl().GetWindowSurface(m_window);
    if (!surface)
        return false;
    // A new surface may come back at the old one's addresses; its size tells it apart.
    const Shape shape { surface, surface->pixels, surface->w, surface->h, surface->pitch };
    if (shape == m_shape)
        return true;
    m_target.reset();
    m_holdsLastFrame = false;
    m_shape = shape;
    // The frame keeps its aspect, centred; it is only shrunk for a window smaller than it.
    const int width = pixelWidth();
    const int height = pixelHeight();
    const double fit = std::min({ 1.0, static_cast<double>(surface->w) / width, static_cast<double>(surface->h) / height });
    m_boxWidth = std::max(1, static_cast<int>(width * fit));
    m_boxHeight = std::max(1, static_cast<int>(height * fit));
    m_boxX = (surface->w - m_boxWidth) / 2;
    m_boxY = (surface->h - m_boxHeight) / 2;
    int windowWidth = 0;
    int windowHeight = 0;
    sdl().GetWindowSize(m_window, &windowWidth, &windowHeight);
    m_pixelsPerUnit = windowWidth > 0 ? static_cast<double>(surface->w) / windowWidth : 1;
    // Black around the frame, where nothing else draws.
    sdl().FillRect(surface, nullptr, 0);
    if (takesCairoPixels(*surface) && fit == 1.0) {
        auto* origin = static_cast<unsigned char*>(surface->pixels) + m_boxY * surface->pitch + m_boxX * 4;
        m_target = Image::adopt(cairo_image_surface_create_for_data(origin, CAIRO_FORMAT_ARGB32, width, height, surface->pitch), m_scale);
    }
    return true;
}

Image* SdlScreen::frameTarget()
{
    return attach() ? m_target.get() : nullptr;
}

bool SdlScreen::followWindowSize()
{
    SDL_Surface* surface = sdl().GetWindowSurface(m_window);
    if (!surface || surface->w <= 0 || surface->h <= 0)
        return false;
    const double fitting = WindowScale::filling(surface->w, surface->h);
    if (fitting == m_scale)
        return false;
    m_scale = fitting;
    // The frame's box and target follow the new size.
    m_shape = {};
    return attach();
}

SdlScreen::~SdlScreen()
{
    m_target.reset();
    if (m_window)
        sdl().DestroyWindow(m_window);
    sdl().QuitSubSystem(SDL_INIT_VIDEO);
}

std::uint32_t SdlScreen::windowId() const
{
    return sdl().GetWindowID(m_window);
}

Point SdlScreen::toPoints(int x, int y) const
{
    const double perPoint = m_scale * m_boxWidth / pixelWidth();
    return { (x * m_pixelsPerUnit - m_boxX) / perPoint, (y * m_pixelsPerUnit - m_boxY) / perPoint };
}

void SdlScreen::present()
{
    if (!m_target)
        return;
    cairo_surface_flush(m_target->surface());
    sdl().UpdateWindowSurface(m_window);
    m_holdsLastFrame = true;
}

void SdlScreen::present(const Image& frame)
{
    if (!attach())
        return;
    cairo_surface_t* pixels = frame.surface();
    cairo_surface_flush(pixels);
    const int width = cairo_image_surface_get_width(pixels);
    const int height = cairo_image_surface_get_height(pixels);
    if (m_target) {
        cairo_t* cr = cairo_create(m_target->surface());
        cairo_scale(cr, static_cast<double>(pixelWidth()) / width, static_cast<double>(pixelHeight()) / height);
        cairo_set_source_surface(cr, pixels, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(m_target->surface());
    } else if (SDL_Surface* source = sdl().CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(pixels), width, height, 32,
                   cairo_image_surface_get_stride(pixels), SDL_PIXELFORMAT_ARGB8888)) {
        // Converted into the window's format; the frame is opaque, so it is copied, not blended.
        sdl().SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_Rect box { m_boxX, m_boxY, m_boxWidth, m_boxHeight };
        sdl().UpperBlitScaled(source, nullptr, m_shape.surface, &box);
        sdl().FreeSurface(source);
    }
    sdl().UpdateWindowSurface(m_window);
    m_holdsLastFrame = false;
}

}
