/*
 * Writes bytes to a ".partial" file beside the target and renames it into place, removing it on
 * failure.
 */
#include "app/model/core/WholeFile.h"

#include <fstream>

namespace fs = std::filesystem;

bool WholeFile::write(const fs::path& file, std::string_view bytes, std::string& error)
{
    fs::path temporary = file;
    temporary += ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the check because buffered bytes may reach the disk only now, and a full
        // disk would show up here.
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(temporary, ec);
            error = file.string() + " cannot be written";
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    if (ec) {
        fs::remove(temporary, ec);
        error = file.string() + " cannot be written: " + ec.message();
        return false;
    }
    return true;
}
