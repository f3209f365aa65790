#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// The baby photo file, babyPic.jpg in the sandbox's Documents folder. It is replaced only as a
// whole: the new bytes go to a temporary file beside it, which is flushed to disk and then
// renamed over the old one, so a reader (or a crash) sees either the old photo or the new one.
class BabyPhotoFile {
public:
    static std::filesystem::path path();
    // False, with the old file untouched, when the bytes could not be written.
    static bool replace(const std::vector<std::uint8_t>& bytes);
};
