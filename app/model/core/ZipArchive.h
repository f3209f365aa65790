#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

// A zip file of named entries, written and read whole through libzip. Writing goes to a
// temporary file beside the target and is renamed over it at the end, so a failed write never
// leaves half an archive where an earlier one was.
class ZipArchive {
public:
    using Entries = std::map<std::string, std::string>; // entry name -> bytes

    // Entries larger than this are refused when reading rather than unpacked into memory.
    static constexpr std::size_t maxEntryBytes = 256u << 20;

    static bool write(const std::filesystem::path& file, const Entries& entries, std::string& error);
    // The entries of the archive at `file` (folders left out), or nothing with the reason.
    static std::optional<Entries> read(const std::filesystem::path& file, std::string& error);
};
