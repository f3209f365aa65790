/*
 * Checks Photo's base64 encoder and its conversion of a picture to text. The encoder is held
 * against fixed pairs, then against a strict decoder kept here, so an error in the encoder is not
 * mirrored by the check. The picture test runs the whole path: draw, convert to text, decode to
 * bytes, decode those as an image, and compare size and colours.
 */
#include "app/model/tools/Photo.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Standard base64 decoding written apart from the encoder under test: a table lookup of each
// character, with "=" allowed only as the padding of the last group.
std::optional<std::vector<std::uint8_t>> decode(const std::string& text)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Empty text passes this check and yields an empty vector, which stays distinct from the
    // nullopt of a refusal.
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t bits = 0;
        int padding = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            // A "=" anywhere else falls through to the alphabet lookup, does not occur there and
            // is refused.
            if (c == '=' && i + 4 == text.size() && j >= 2) {
                ++padding;
                // Padding still shifts, so the bytes sit in the same place for every group. For
                // "Zg==", Z is 25 and g is 32, giving 1632; two padding shifts make 6684672, and
                // shifting right by 16 leaves 102, the letter f.
                bits <<= 6;
                continue;
            }
            const auto value = alphabet.find(c);
            // The padding test refuses a character that follows "=", as in "Zg=v".
            if (value == std::string::npos || padding > 0)
                return std::nullopt;
            bits = (bits << 6) | static_cast<std::uint32_t>(value);
        }
        out.push_back(static_cast<std::uint8_t>(bits >> 16));
        if (padding < 2)
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
        if (padding < 1)
            out.push_back(static_cast<std::uint8_t>(bits));
    }
    return out;
}

std::vector<std::uint8_t> bytesOf(const std::string& s)
{
    return { s.begin(), s.end() };
}

TEST(Photo, Base64EncodingMatchesTheStandardVectors)
{
    const struct {
        std::vector<std::uint8_t> bytes;
        std::string text;
    } cases[] = {
        { bytesOf(""), "" },
        { bytesOf("f"), "Zg==" },
        { bytesOf("fo"), "Zm8=" },
        { bytesOf("foo"), "Zm9v" },
        { bytesOf("foob"), "Zm9vYg==" },
        { bytesOf("fooba"), "Zm9vYmE=" },
        { bytesOf("foobar"), "Zm9vYmFy" },
        { { 0xFF, 0xFE }, "//4=" },
        { { 0xFB, 0xFF, 0xBF }, "+/+/" },
        { { 0x00 }, "AA==" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Photo::base64Encoding(c.bytes), c.text) << c.text;
}

TEST(Photo, EveryByteValueDecodesBackWithEveryPadding)
{
    std::vector<std::uint8_t> all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<std::uint8_t>(b));
    // 256, 255 and 254 bytes end in a single byte, a full group and two bytes.
    for (std::size_t n : { 256u, 255u, 254u }) {
        const std::vector<std::uint8_t> bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
        const std::string text = Photo::base64Encoding(bytes);
        // Each started group of three bytes takes four characters: 256 bytes give 344, while 255
        // and 254 both give 340.
        EXPECT_EQ(text.size(), 4 * ((n + 2) / 3));
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        // A refused text gives nullopt, which equals no vector, so malformed output fails here
        // too.
        EXPECT_EQ(decode(text), bytes) << n;
    }
}

TEST(Photo, APictureBecomesTheBase64OfAJpegOfItAndNoPictureBecomesEmptyText)
{
    EXPECT_EQ(Photo::image2String(nullptr), "");

    auto picture = platform::Image::create(130, 97);
    {
        platform::Canvas canvas(*picture);
        canvas.fillRect({ 0, 0, 65, 97 }, { 1, 0, 0, 1 });
        canvas.fillRect({ 65, 0, 65, 97 }, { 0, 0, 1, 1 });
    }
    const std::string text = Photo::image2String(picture);
    const auto jpeg = decode(text);
    ASSERT_TRUE(jpeg);
    // Keeps the indexes below in range, with the first two bytes apart from the last two.
    ASSERT_GT(jpeg->size(), 4u);
    // A JPEG stream opens with the marker FF D8 and closes with FF D9.
    EXPECT_EQ((*jpeg)[0], 0xFF);
    EXPECT_EQ((*jpeg)[1], 0xD8);
    EXPECT_EQ((*jpeg)[jpeg->size() - 2], 0xFF);
    EXPECT_EQ((*jpeg)[jpeg->size() - 1], 0xD9);
    auto back = platform::Image::decode(*jpeg);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 130);
    EXPECT_EQ(back->pixelHeight(), 97);
    // Quality 0.5 is visibly lossy but keeps the picture: red left, blue right.
    const std::uint32_t left = back->pixel(20, 48), right = back->pixel(110, 48);
    // Red sits in bits 16 to 23 and blue in the lowest eight. The samples at x 20 and 110 lie well
    // away from the colour edge at 65, where compression blends the two.
    EXPECT_GT((left >> 16) & 0xFF, 200u);
    EXPECT_GT(right & 0xFF, 200u);
    // A lower quality than the best: the same picture at quality 1 is larger.
    EXPECT_LT(jpeg->size(), picture->encodeJPEG(1.0).size());
}

}
