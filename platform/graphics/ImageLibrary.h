#pragma once

#include "platform/graphics/Image.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// Pictures of the bundle by file name ("Title_block.png"). The 2x file ("Title_block@2x.png")
// is preferred and gets scale 2, so sizes in points are the same either way. A name without
// an extension gets ".png". Loaded pictures are cached; a missing or unreadable one gives
// nullptr and is logged once. Thread-safe.
class ImageLibrary {
public:
    static std::shared_ptr<Image> named(const std::string& name);
    // Whether the bundle has the picture (without logging when it has not).
    static bool exists(const std::string& name);
    // Drops the cache (tests that switch bundles).
    static void clearCache();
    // The file a name resolves to (the 2x one when present); empty when there is none.
    static std::filesystem::path resolve(const std::string& name, double* scale = nullptr);
};

}
