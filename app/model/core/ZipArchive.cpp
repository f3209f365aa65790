/*
 * Writes and reads whole zip archives in memory through a libzip that is loaded at run time. Both
 * public methods first obtain the function table from zipLibrary() and give up with its reason
 * when there is none. write() builds the archive under a temporary name and renames it at the end;
 * read() returns either all the file entries or nothing. Each failure path fills error before it
 * discards the archive, since the message comes from the archive itself.
 */
#include "app/model/core/ZipArchive.h"

#include "platform/base/SharedLibrary.h"

#include <zip.h>

#include <array>
#include <system_error>

namespace {

// libzip is opened when the first archive is written or read: the app's start (and the
// libcrypto libzip pulls in) does not pay for it.
struct ZipApi {
    static constexpr std::array<const char*, 2> names { "libzip.so.4", "libzip.so" };
    static constexpr const char* missing = "libzip is not installed (the libzip4 package exports and imports records)";
    explicit ZipApi(platform::SharedLibrary& library)
    {
        // A function added to this table needs both a line here and a pointer below, with the
        // exported name spelled exactly.
        library.resolve(close, "zip_close");
        library.resolve(discard, "zip_discard");
        library.resolve(error_fini, "zip_error_fini");
        library.resolve(error_init_with_code, "zip_error_init_with_code");
        library.resolve(error_strerror, "zip_error_strerror");
        library.resolve(fclose, "zip_fclose");
        library.resolve(file_add, "zip_file_add");
        library.resolve(fopen_index, "zip_fopen_index");
        library.resolve(fread, "zip_fread");
        library.resolve(get_num_entries, "zip_get_num_entries");
        library.resolve(open, "zip_open");
        library.resolve(source_buffer, "zip_source_buffer");
        library.resolve(source_free, "zip_source_free");
        library.resolve(stat_index, "zip_stat_index");
        library.resolve(strerror, "zip_strerror");
    }

    // decltype takes only the type from zip.h and does not use the function, so the program needs
    // no link to libzip.
    decltype(&::zip_close) close = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_error_fini) error_fini = nullptr;
    decltype(&::zip_error_init_with_code) error_init_with_code = nullptr;
    decltype(&::zip_error_strerror) error_strerror = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
    decltype(&::zip_file_add) file_add = nullptr;
    decltype(&::zip_fopen_index) fopen_index = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_get_num_entries) get_num_entries = nullptr;
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_source_buffer) source_buffer = nullptr;
    decltype(&::zip_source_free) source_free = nullptr;
    decltype(&::zip_stat_index) stat_index = nullptr;
    decltype(&::zip_strerror) strerror = nullptr;
};

// The functions, or null with the reason in `error`.
const ZipApi* zipLibrary(const std::filesystem::path& file, std::string& error)
{
    const ZipApi* api = platform::LibraryFunctions<ZipApi>::get();
    if (!api)
        error = file.string() + ": " + platform::LibraryFunctions<ZipApi>::unavailable();
    return api;
}

// Returns a copy, because libzip's text belongs to the archive and is gone once that is discarded.
std::string archiveError(const ZipApi& lib, zip_t* archive)
{
    return lib.strerror(archive);
}

// A failed zip_open() leaves no archive to ask, only a code, so a temporary error object turns it
// into text. The text is copied before zip_error_fini() frees it.
std::string openError(const ZipApi& lib, int code)
{
    zip_error_t error;
    lib.error_init_with_code(&error, code);
    std::string text = lib.error_strerror(&error);
    lib.error_fini(&error);
    return text;
}

}

bool ZipArchive::write(const std::filesystem::path& file, const Entries& entries, std::string& error)
{
    const ZipApi* api = zipLibrary(file, error);
    if (!api)
        return false;
    const ZipApi& lib = *api;
    std::filesystem::path temporary = file;
    temporary += ".partial";
    std::error_code ec;
    // ZIP_EXCL below refuses an existing file, so a leftover from an interrupted write has to go
    // first.
    std::filesystem::remove(temporary, ec);
    int code = 0;
    zip_t* archive = lib.open(temporary.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive) {
        error = file.string() + " cannot be written: " + openError(lib, code);
        return false;
    }
    for (const auto& [name, bytes] : entries) {
        // The buffer is read when the archive is closed; `entries` outlives that.
        zip_source_t* source = lib.source_buffer(archive, bytes.data(), bytes.size(), 0);
        // A successful zip_file_add() takes over the source; after a failure it still belongs to
        // this code and must be freed here.
        if (!source || lib.file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (source)
                lib.source_free(source);
            error = file.string() + " cannot be written: " + archiveError(lib, archive);
            lib.discard(archive);
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    // The archive is actually written here, so errors such as a full disk appear now. A failed
    // close leaves the archive open, hence the discard.
    if (lib.close(archive) != 0) {
        error = file.string() + " cannot be written: " + archiveError(lib, archive);
        lib.discard(archive);
        std::filesystem::remove(temporary, ec);
        return false;
    }
    // The target is replaced only after the new archive has been closed in full.
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        // The message is built before remove() reuses ec.
        error = file.string() + " cannot be written: " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

std::optional<ZipArchive::Entries> ZipArchive::read(const std::filesystem::path& file, std::string& error)
{
    const ZipApi* api = zipLibrary(file, error);
    if (!api)
        return std::nullopt;
    const ZipApi& lib = *api;
    int code = 0;
    zip_t* archive = lib.open(file.c_str(), ZIP_RDONLY, &code);
    if (!archive) {
        error = file.string() + " is not a readable zip file: " + openError(lib, code);
        return std::nullopt;
    }
    Entries entries;
    zip_int64_t count = lib.get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        // libzip flags which fields of stat it filled in; name and size are used below, so both
        // must be marked valid.
        if (lib.stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE)) {
            error = file.string() + ": entry " + std::to_string(i) + " cannot be read: " + archiveError(lib, archive);
            lib.discard(archive);
            return std::nullopt;
        }
        std::string name = stat.name;
        // A name ending in "/" is a directory entry and has no content to return.
        if (!name.empty() && name.back() == '/')
            continue;
        // Checked before the buffer is allocated, so a huge size stated in the archive does not
        // turn into a huge allocation.
        if (stat.size > maxEntryBytes) {
            error = file.string() + ": " + name + " is too large to import (" + std::to_string(stat.size) + " bytes)";
            lib.discard(archive);
            return std::nullopt;
        }
        std::string bytes(static_cast<std::size_t>(stat.size), '\0');
        zip_file_t* entry = lib.fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        // An entry that cannot be opened counts as -1 and so shares the failure path of a bad
        // read.
        zip_int64_t got = entry ? lib.fread(entry, bytes.data(), bytes.size()) : -1;
        if (entry)
            lib.fclose(entry);
        // A short read is a failure too: 60 bytes from an entry stated as 100 rejects the whole
        // archive.
        if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) {
            error = file.string() + ": " + name + " cannot be unpacked: " + archiveError(lib, archive);
            lib.discard(archive);
            return std::nullopt;
        }
        // If a name occurs twice, the later entry replaces the earlier one.
        entries[name] = std::move(bytes);
    }
    // Nothing was changed, so the archive is discarded rather than closed.
    lib.discard(archive);
    return entries;
}
