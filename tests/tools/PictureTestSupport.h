#pragma once

#include <cairo.h>
#include <filesystem>
#include <memory>
#include <string>

namespace velnor::test {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A PNG file as an image surface; none when the file is missing or not a PNG.
inline Surface loadPng(const std::filesystem::path& path)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return Surface(surface);
}

inline std::filesystem::path sourcePath(const std::string& relative)
{
    return std::filesystem::path(VELNOR_SOURCE_DIR) / relative;
}

inline std::filesystem::path bundlePath(const std::string& name)
{
    return std::filesystem::path(VELNOR_BUNDLE_DIR) / name;
}

}
