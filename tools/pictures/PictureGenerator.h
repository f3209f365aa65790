#pragma once

#include "tools/pictures/PicturePainter.h"
#include "tools/pictures/PictureTable.h"

#include <filesystem>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace velnor::pictures {

// Writes every picture of a table into a folder: name.png at 1x and name@2x.png at 2x.
// Every line is checked before anything is written, so a bad table leaves the folder as it was.
class PictureGenerator {
public:
    // Captions set smaller than this (in points, after shrinking to fit) are hard to read.
    static constexpr double kSmallestLegibleText = 8;

    struct Result {
        bool ok = false;
        int written = 0;
        std::string error;
        // Pictures drawn, but with a caption below the legible size: "name: text (size)".
        std::vector<std::string> warnings;
    };

    static Result generate(const PictureTable& table, const std::filesystem::path& folder);
    // Empty when every picture of the table can be drawn, else the first problem.
    static std::string check(const PictureTable& table);
    // One picture drawn at a scale (pixels per point), as a new ARGB32 surface owned by the caller.
    static cairo_surface_t* render(const PictureSpec& spec, double scale, PicturePainter::Report* report = nullptr);
    // "name.png" at scale 1, "name@2x.png" at scale 2.
    static std::string fileName(const std::string& name, int scale);
};

}
