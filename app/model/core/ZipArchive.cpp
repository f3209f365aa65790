#include "app/model/core/ZipArchive.h"

#include <zip.h>

#include <system_error>

namespace {

std::string archiveError(zip_t* archive)
{
    return zip_strerror(archive);
}

std::string openError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

}

bool ZipArchive::write(const std::filesystem::path& file, const Entries& entries, std::string& error)
{
    std::filesystem::path temporary = file;
    temporary += ".partial";
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    int code = 0;
    zip_t* archive = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive) {
        error = file.string() + " cannot be written: " + openError(code);
        return false;
    }
    for (const auto& [name, bytes] : entries) {
        // The buffer is read when the archive is closed; `entries` outlives that.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (source)
                zip_source_free(source);
            error = file.string() + " cannot be written: " + archiveError(archive);
            zip_discard(archive);
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    if (zip_close(archive) != 0) {
        error = file.string() + " cannot be written: " + archiveError(archive);
        zip_discard(archive);
        std::filesystem::remove(temporary, ec);
        return false;
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        error = file.string() + " cannot be written: " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

std::optional<ZipArchive::Entries> ZipArchive::read(const std::filesystem::path& file, std::string& error)
{
    int code = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &code);
    if (!archive) {
        error = file.string() + " is not a readable zip file: " + openError(code);
        return std::nullopt;
    }
    Entries entries;
    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE)) {
            error = file.string() + ": entry " + std::to_string(i) + " cannot be read: " + archiveError(archive);
            zip_discard(archive);
            return std::nullopt;
        }
        std::string name = stat.name;
        if (!name.empty() && name.back() == '/')
            continue;
        if (stat.size > maxEntryBytes) {
            error = file.string() + ": " + name + " is too large to import (" + std::to_string(stat.size) + " bytes)";
            zip_discard(archive);
            return std::nullopt;
        }
        std::string bytes(static_cast<std::size_t>(stat.size), '\0');
        zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        zip_int64_t got = entry ? zip_fread(entry, bytes.data(), bytes.size()) : -1;
        if (entry)
            zip_fclose(entry);
        if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) {
            error = file.string() + ": " + name + " cannot be unpacked: " + archiveError(archive);
            zip_discard(archive);
            return std::nullopt;
        }
        entries[name] = std::move(bytes);
    }
    zip_discard(archive);
    return entries;
}
