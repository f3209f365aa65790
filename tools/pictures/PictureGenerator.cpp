/*
 * Turns a table of picture specs into PNG files at 1x and 2x. Generation validates the whole
 * table, creates the folder, then renders, writes and renames one file at a time. It stops at the
 * first failure and reports it in the result, while captions that came out too small only add
 * warnings. Surfaces from render belong to the caller, and generate releases each one right after
 * writing it.
 */
#include "tools/pictures/PictureGenerator.h"

#include "tools/pictures/PicturePainter.h"

#include <cairo.h>
#include <cmath>
#include <system_error>

namespace velnor::pictures {

std::string PictureGenerator::check(const PictureTable& table)
{
    // A table that did not load is reported before its pictures are looked at; an empty return
    // means no problem was found.
    if (!table.ok())
        return table.error();
    for (const auto& spec : table.pictures()) {
        auto problem = PicturePainter::validate(spec);
        if (!problem.empty())
            return spec.name + ": " + problem;
    }
    return {};
}

cairo_surface_t* PictureGenerator::render(const PictureSpec& spec, double scale, PicturePainter::Report* report)
{
    // Sizes are rounded to whole pixels: 33.3 points at 2x is 66.6 and gives 67. The context is
    // scaled below, so painters work in points at either size.
    int width = static_cast<int>(std::lround(spec.width * scale));
    int height = static_cast<int>(std::lround(spec.height * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    auto painted = PicturePainter::paint(cr, spec);
    if (report)
        *report = painted;
    // The surface has its own reference and outlives the context.
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

std::string PictureGenerator::fileName(const std::string& name, int scale)
{
    if (scale == 1)
        return name;
    return name.substr(0, name.size() - 4) + "@" + std::to_string(scale) + "x.png";
}

PictureGenerator::Result PictureGenerator::generate(const PictureTable& table, const std::filesystem::path& folder)
{
    Result result;
    result.error = check(table);
    if (!result.error.empty())
        return result;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        result.error = "cannot create " + folder.string() + ": " + error.message();
        return result;
    }
    for (const auto& spec : table.pictures()) {
        for (int scale : {1, 2}) {
            auto path = folder / fileName(spec.name, scale);
            // Written beside the target and renamed, so a reader never sees half a file.
            auto partial = path;
            partial += ".part";
            PicturePainter::Report report;
            cairo_surface_t* surface = render(spec, scale, &report);
            // Checked at 1x alone so that a picture is not warned about twice. An empty text means
            // no caption was drawn.
            if (scale == 1 && !report.smallestText.empty() && report.smallestTextSize < kSmallestLegibleText) {
                result.warnings.push_back(spec.name + ": \"" + report.smallestText + "\" shrinks to " +
                                          std::to_string(report.smallestTextSize) + " points");
            }
            cairo_status_t status = cairo_surface_write_to_png(surface, partial.c_str());
            // Released before the status is examined, so the failing path does not leak it.
            cairo_surface_destroy(surface);
            if (status != CAIRO_STATUS_SUCCESS) {
                // The partial file is removed, but pictures finished earlier stay in the folder
                // and remain counted.
                std::filesystem::remove(partial, error);
                result.error = "cannot write " + path.string() + ": " + cairo_status_to_string(status);
                return result;
            }
            std::filesystem::rename(partial, path, error);
            if (error) {
                result.error = "cannot write " + path.string() + ": " + error.message();
                return result;
            }
            // Counts files, not pictures: ten pictures give 20.
            ++result.written;
        }
    }
    result.ok = true;
    return result;
}

}
