/*
 * Encodes a picture as JPEG and its bytes as base64, three bytes to four characters.
 */
#include "app/model/tools/Photo.h"

#include "platform/graphics/Image.h"

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr double photoQuality = 0.5;

}

std::string Photo::image2String(const std::shared_ptr<platform::Image>& image)
{
    if (!image || image->pixelWidth() == 0 || image->pixelHeight() == 0)
        return {};
    return base64Encoding(image->encodeJPEG(photoQuality));
}

std::string Photo::base64Encoding(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    // Four characters for each started group of three: 4 bytes give 4 * ((4 + 2) / 3) = 8.
    out.reserve(4 * ((bytes.size() + 2) / 3));
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The bytes 77, 97, 110 form one 24-bit number, cut into 19, 22, 5, 46: "TWFu".
        const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += alphabet[(group >> 6) & 63];
        out += alphabet[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 0)
        return out;
    // One or two bytes are left, the absent ones counting as zero bits; 77 alone gives "TQ==".
    const std::uint32_t group = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
    out += alphabet[(group >> 18) & 63];
    out += alphabet[(group >> 12) & 63];
    out += rest == 2 ? alphabet[(group >> 6) & 63] : '=';
    out += '=';
    return out;
}
