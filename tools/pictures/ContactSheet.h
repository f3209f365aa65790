#pragma once

#include "tools/pictures/PictureTable.h"

#include <filesystem>
#include <string>

namespace velnor::pictures {

// A review sheet: every picture of the table on a checkerboard (so clear parts show), scaled
// down to fit its cell when it is large, with its name and size under it.
class ContactSheet {
public:
    struct Options {
        int columns = 6;
        double cellWidth = 200;
        double pictureHeight = 150;
        double scale = 1;
        // Only pictures whose name contains this text (all when empty).
        std::string filter;
    };

    // Empty on success, else the problem.
    static std::string write(const PictureTable& table, const std::filesystem::path& path, const Options& options);
    static std::string write(const PictureTable& table, const std::filesystem::path& path) { return write(table, path, Options{}); }
};

}
