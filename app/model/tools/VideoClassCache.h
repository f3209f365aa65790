#pragma once

#include "app/model/tools/VideoList.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// One thumbnail kept for a row: the key "videoImg_" followed by the row number, and the
// picture's JPEG bytes.
struct VideoThumbnail {
    std::string key;
    std::vector<std::uint8_t> jpeg;
    bool operator==(const VideoThumbnail&) const = default;
};

// The video class's daily cache: five property lists in the documents folder holding the
// three lists, the thumbnails that arrived and the moment of the last download. The list is
// downloaded at most once per local calendar day. Knows nothing of screens or the network.
class VideoClassCache {
public:
    static constexpr const char* titlesFile = "Wiki_data_titles.plist";
    static constexpr const char* imgURLFile = "Wiki_data_imgURL.plist";
    static constexpr const char* videoURLFile = "Wiki_data_VideoURL.plist";
    static constexpr const char* pngsFile = "Wiki_data_PNGs.plist";
    static constexpr const char* upDateTimeFile = "Wiki_data_upDateTime.plist";

    struct Day {
        VideoList list;
        std::vector<VideoThumbnail> pngArray;
    };

    // The sandbox's documents folder, or another (tests).
    VideoClassCache();
    explicit VideoClassCache(std::filesystem::path folder);

    // The cached list with its thumbnails when it was downloaded on the local calendar day
    // of `now`. None when it is older or when any of its files is missing, unreadable or of
    // a length that does not match the others: such a cache counts as none. A thumbnail file
    // that does not exist yet is no thumbnails.
    std::optional<Day> today(double now) const;

    // A new list downloaded at `now`: the three lists, an empty thumbnail file (the old
    // thumbnails belong to the old rows) and, last, the date. False when a file could not
    // be written.
    bool saveList(const VideoList& list, double now) const;
    bool saveThumbnails(const std::vector<VideoThumbnail>& pngArray) const;

    static std::string thumbnailKey(int row);

private:
    std::optional<std::vector<std::string>> readTexts(const char* file) const;
    std::optional<double> readDownloadDate() const;
    std::optional<std::vector<VideoThumbnail>> readThumbnails() const;

    std::filesystem::path m_folder;
};
