#pragma once

#include <string>
#include <vector>

namespace velnor::backend {

struct VideoEntry {
    std::string title;
    std::string thumbnail; // file name in the media folder
    std::string video;     // file name in the media folder
};

// The seeded video class: titles and the sample files the backend serves itself.
class VideoCatalogue {
public:
    static const std::vector<VideoEntry>& entries();
    // True when the file name is one of the catalogue's files (the only ones served).
    static bool isCatalogueFile(const std::string& fileName);
};

}
