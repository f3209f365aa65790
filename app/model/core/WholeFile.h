#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A file written whole or not at all: the bytes go to a temporary file beside it, renamed over
// it at the end, so an earlier file of that name is either kept whole or replaced whole.
class WholeFile {
public:
    // False with `error` naming the file when it could not be written; nothing is left behind.
    static bool write(const std::filesystem::path& file, std::string_view bytes, std::string& error);
};
