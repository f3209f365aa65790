#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The videos of the video class as three lists of equal length: row n is entry n of each.
struct VideoList {
    std::vector<std::string> titleArray;
    std::vector<std::string> imgURLArray;
    std::vector<std::string> videoURLArray;

    std::size_t size() const { return titleArray.size(); }
    bool empty() const { return titleArray.empty(); }
    bool isConsistent() const { return imgURLArray.size() == titleArray.size() && videoURLArray.size() == titleArray.size(); }
    bool operator==(const VideoList&) const = default;

    // The list in the account server's answer to video.action: each videoinfo read by its
    // own title, graphic and mp4 children, trimmed, so that an entry lacking one of them
    // cannot shift the entries after it; such an entry is left out, and so is one whose video
    // address is not http or https (nothing could play it). None when the answer is
    // not a parsed document with outcome code 1, so that an error page or a refusal never
    // replaces the list the app has.
    static std::optional<VideoList> fromAnswer(const std::vector<std::uint8_t>& body);
};
