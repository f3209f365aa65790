/*
 * Draws the chosen pictures of a table into a grid on one image, with name, size and look under
 * each, and writes it as a PNG. The table check and the filter come before any surface is created,
 * so their failures leave no file behind. Layout is counted in points, and the sheet's context
 * scales them to pixels. The result is an empty string on success and a message otherwise.
 */
#include "tools/pictures/ContactSheet.h"

#include "tools/pictures/Palette.h"
#include "tools/pictures/PictureCanvas.h"
#include "tools/pictures/PictureGenerator.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace velnor::pictures {

namespace {

// The margin stands before the first cell and after each cell, in both directions.
constexpr double kMargin = 16;
constexpr double kLabelHeight = 34;

// The pattern shows through where a picture is transparent. The clip cuts off tiles that reach
// past the rectangle, and the restore lifts it again for later drawing.
void checkerboard(cairo_t* cr, double x, double y, double w, double h)
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.84, 0.84, 0.84);
    const double tile = 6;
    for (double ty = y; ty < y + h; ty += tile) {
        for (double tx = x; tx < x + w; tx += tile) {
            // Tiles count from the rectangle's own corner: tile 0,0 is dark, 1,0 light and 1,1
            // dark.
            if ((static_cast<int>((tx - x) / tile) + static_cast<int>((ty - y) / tile)) % 2 == 0)
                cairo_rectangle(cr, tx, ty, tile, tile);
        }
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

// Whole sizes lose their decimals: 320 stays "320", while 50.5 gives "50.5".
std::string formatSize(double value)
{
    if (value == std::floor(value))
        return std::to_string(static_cast<int>(value));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

}

std::string ContactSheet::write(const PictureTable& table, const std::filesystem::path& path, const Options& options)
{
    auto problem = PictureGenerator::check(table);
    if (!problem.empty())
        return problem;
    // The pointers refer to the table's own specs, which stay in place during this call.
    std::vector<const PictureSpec*> pictures;
    for (const auto& spec : table.pictures()) {
        if (options.filter.empty() || spec.name.find(options.filter) != std::string::npos)
            pictures.push_back(&spec);
    }
    if (pictures.empty())
        return "no picture matches \"" + options.filter + "\"";

    // At least one column is needed, since the count is a divisor below.
    int columns = std::max(1, options.columns);
    int rows = static_cast<int>((pictures.size() + columns - 1) / columns);
    double cellHeight = options.pictureHeight + kLabelHeight;
    double width = kMargin + columns * (options.cellWidth + kMargin);
    double height = kMargin + rows * (cellHeight + kMargin);
    double scale = options.scale;

    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(width * scale)),
                                                        static_cast<int>(std::ceil(height * scale)));
    cairo_t* cr = cairo_create(sheet);
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PictureCanvas canvas(cr);

    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const PictureSpec& spec = *pictures[i];
        double cellX = kMargin + (i % columns) * (options.cellWidth + kMargin);
        double cellY = kMargin + (i / columns) * (cellHeight + kMargin);
        // The 1.0 keeps small pictures from being enlarged. A 320 by 367 picture in a 100 by 80
        // space gets the smaller of 0.3125 and 0.218, so it is drawn about 70 by 80.
        double fit = std::min({1.0, options.cellWidth / spec.width, options.pictureHeight / spec.height});
        double w = spec.width * fit;
        double h = spec.height * fit;
        double x = cellX + (options.cellWidth - w) / 2;
        double y = cellY + (options.pictureHeight - h) / 2;
        checkerboard(cr, x, y, w, h);
        // Drawn at the sheet's own resolution, not scaled from a bitmap, so small text stays sharp.
        cairo_surface_t* picture = PictureGenerator::render(spec, fit * scale * 2);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // This cancels the factor scale * 2 from the rendering, so the picture covers w by h
        // points and lines up with the checkerboard.
        cairo_scale(cr, 1 / (scale * 2), 1 / (scale * 2));
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(picture);
        canvas.text(spec.name, {cellX, cellY + options.pictureHeight + 2, options.cellWidth, 16}, {12, true, Palette::ink, TextAlign::Center});
        canvas.text(formatSize(spec.width) + " × " + formatSize(spec.height) + " · " + spec.look,
                    {cellX, cellY + options.pictureHeight + 18, options.cellWidth, 14}, {10, false, Palette::inkSoft, TextAlign::Center});
    }
    cairo_destroy(cr);
    cairo_status_t status = cairo_surface_write_to_png(sheet, path.c_str());
    cairo_surface_destroy(sheet);
    // A sheet too large for cairo has an error status from its creation, and that error comes out
    // here as well.
    if (status != CAIRO_STATUS_SUCCESS)
        return "cannot write " + path.string() + ": " + cairo_status_to_string(status);
    return {};
}

}
