#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Image;
}

// Turns a picture into text so that it can travel as an ordinary form field. Class
// operations only, no state.
class Photo {
public:
    // The picture as JPEG at quality 0.5, in standard base64 (RFC 4648 alphabet, "="
    // padding, no line breaks). Empty text for no picture or one the encoder refuses.
    static std::string image2String(const std::shared_ptr<platform::Image>& image);
    // The bytes in standard base64; an empty buffer gives an empty text.
    static std::string base64Encoding(const std::vector<std::uint8_t>& bytes);

    Photo() = delete;
};
