/*
 * Turns a picture name into a file of the bundle and then into a shared Image. named() tries the
 * process-wide cache first; on a miss resolve() checks the name and probes the files, and the
 * scale it reports goes into the load. exists() asks resolve() alone, so it touches neither the
 * cache nor the log.
 */
#include "platform/graphics/ImageLibrary.h"

#include "platform/base/Log.h"
#include "platform/base/Paths.h"

#include <map>
#include <mutex>
#include <set>

namespace platform {

namespace fs = std::filesystem;

namespace {

struct Library {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Image>> cache;
    std::set<std::string> reportedMissing;
};

Library& library()
{
    static Library l;
    return l;
}

// Names are plain file names of the bundle: anything that could leave it is refused.
bool acceptableName(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return false;
    return name != "." && name != "..";
}

std::string withExtension(const std::string& name)
{
    // Any extension counts, not just a picture's: "icon.v2" stays as it is and does not become
    // "icon.v2.png".
    return fs::path(name).has_extension() ? name : name + ".png";
}

}

fs::path ImageLibrary::resolve(const std::string& name, double* scale)
{
    if (!acceptableName(name))
        return {};
    std::string file = withExtension(name);
    fs::path p(file);
    std::error_code ec;
    fs::path twice = Paths::bundleResource(p.stem().string() + "@2x" + p.extension().string());
    if (fs::is_regular_file(twice, ec)) {
        if (scale)
            *scale = 2;
        return twice;
    }
    fs::path once = Paths::bundleResource(file);
    if (fs::is_regular_file(once, ec)) {
        if (scale)
            *scale = 1;
        return once;
    }
    return {};
}

bool ImageLibrary::exists(const std::string& name)
{
    return !resolve(name).empty();
}

std::shared_ptr<Image> ImageLibrary::named(const std::string& name)
{
    Library& lib = library();
    {
        std::lock_guard lock(lib.mutex);
        if (auto it = lib.cache.find(name); it != lib.cache.end())
            return it->second;
    }
    double scale = 1;
    fs::path path = resolve(name, &scale);
    std::shared_ptr<Image> image = path.empty() ? nullptr : Image::loadOnFirstUse(path, scale);
    // The lock is not held while the file is resolved and loaded, so two threads can load the same
    // name at once; the later store stays cached, and both images remain valid through their
    // shared pointers.
    std::lock_guard lock(lib.mutex);
    if (!image && lib.reportedMissing.insert(name).second)
        Log::error("picture missing from the bundle: " + name);
    // Misses are cached too, so a missing picture costs one look-up per run.
    lib.cache[name] = image;
    return image;
}

void ImageLibrary::clearCache()
{
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    lib.cache.clear();
    lib.reportedMissing.clear();
}

}
