/*
 * Saves pictures as numbered PNG files, leaving the encoding to a worker. save() copies the image,
 * reserves a name on the calling thread and starts the worker, which writes and renames the file.
 * Success and failure both go through the finish lambda, which logs errors and posts the callback
 * to the main run loop.
 */
#include "platform/services/PhotoAlbum.h"

#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Workers.h"
#include "platform/graphics/Image.h"

#include <cstdio>

namespace platform {

namespace fs = std::filesystem;

std::shared_ptr<PhotoAlbum> PhotoAlbum::create(fs::path folder)
{
    return std::shared_ptr<PhotoAlbum>(new PhotoAlbum(std::move(folder)));
}

fs::path PhotoAlbum::folder() const
{
    return m_folder.empty() ? Paths::photos() : m_folder;
}

// The lock gives concurrent saves different numbers. A number is used up when reserved, so a
// failed write leaves a gap.
fs::path PhotoAlbum::reserveName(const fs::path& dir)
{
    std::lock_guard lock(m_mutex);
    if (dir != m_counterFolder) {
        // Numbering goes on after the highest picture already in the folder.
        m_counterFolder = dir;
        // If the highest picture is IMG_0007.png, the scan ends with 8; an empty or unreadable
        // folder leaves 1.
        m_next = 1;
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            int n = 0;
            if (std::sscanf(it->path().filename().c_str(), "IMG_%d.png", &n) == 1 && n >= m_next)
                m_next = n + 1;
        }
    }
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04d.png", m_next++);
    return dir / name;
}

void PhotoAlbum::save(const Image& image, OnSaved onSaved)
{
    // A private copy: the caller may draw into its image again while the worker encodes.
    std::shared_ptr<Image> copy = image.cropped(0, 0, image.pixelWidth(), image.pixelHeight());
    fs::path dir = folder();
    auto finish = [onSaved](fs::path file, std::string error) {
        if (!error.empty())
            Log::error("photo album: " + error);
        if (onSaved)
            RunLoop::main().post([onSaved, file = std::move(file), error = std::move(error)] { onSaved(file, error); });
    };
    if (!copy) {
        finish({}, "an empty picture cannot be saved");
        return;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::path file = reserveName(dir);
    // Captures the copy, the path and finish but not the album, which may therefore be destroyed
    // while the worker runs.
    Workers::spawn("photo-album", [copy, file, finish] {
        // Kept in the same folder so the rename stays within one filesystem; the leading dot keeps
        // it out of the IMG_ scan.
        fs::path tmp = file.parent_path() / ("." + file.filename().string() + ".tmp");
        std::error_code ec;
        if (!copy->writePNG(tmp)) {
            fs::remove(tmp, ec);
            finish({}, "the picture cannot be written to " + file.parent_path().string());
            return;
        }
        fs::rename(tmp, file, ec);
        if (ec) {
            fs::remove(tmp, ec);
            finish({}, "the picture cannot be written to " + file.string() + ": " + ec.message());
            return;
        }
        finish(file, {});
    });
}

}
