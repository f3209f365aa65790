#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class Image;

// The photo album the app saves into: PNG files in Photos/ of the sandbox
// ("IMG_0001.png", "IMG_0002.png", ...).
//
// save() copies the pixels at once and returns; encoding and writing run on a tracked
// worker (Workers), so the caller never waits and `settle` / Workers::joinAll() can.
// A file is written under a temporary name and renamed, so the album never shows a
// half-written picture. The optional callback runs on the main RunLoop.
class PhotoAlbum : public std::enable_shared_from_this<PhotoAlbum> {
public:
    using OnSaved = std::function<void(const std::filesystem::path& file, const std::string& error)>;

    // The default folder is the sandbox's Photos/ at the time of each save.
    static std::shared_ptr<PhotoAlbum> create(std::filesystem::path folder = {});

    void save(const Image& image, OnSaved onSaved = {});
    std::filesystem::path folder() const;

private:
    explicit PhotoAlbum(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    std::filesystem::path reserveName(const std::filesystem::path& folder);

    std::filesystem::path m_folder;
    std::mutex m_mutex;
    std::filesystem::path m_counterFolder;
    int m_next = 0;
};

}
