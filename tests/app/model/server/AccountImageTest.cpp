/*
 * Paints small pictures in flat colours, passes them through the scaling and turning functions of
 * Quovis and reads single pixels back. Colours mark positions, so a wrong crop, turn or mirroring
 * shows up as a wrong colour at a known place. The orientation is set on the image after painting,
 * and both functions are expected to return pixels already turned, marked Up.
 */
#include "app/model/server/Quovis.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::Image;
using platform::ImageOrientation;

// Opaque colours with alpha in the top byte, the layout in which pixel() results are compared.
constexpr std::uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF;

// Alpha is forced to opaque and fractions are cut off, not rounded. That is exact for the
// components used here, which are all 0 or 1.
std::uint32_t argb(const platform::Color& c)
{
    return 0xFF000000u | (std::uint32_t(c.red * 255) << 16) | (std::uint32_t(c.green * 255) << 8) | std::uint32_t(c.blue * 255);
}

// An image in three bands along its longer side: red, then green across the middle half, then blue.
std::shared_ptr<Image> bands(int w, int h)
{
    auto image = Image::create(w, h);
    platform::Canvas canvas(*image);
    const bool tall = h > w;
    const double side = tall ? h : w;
    // Positions run along the longer side, down a tall picture and across a wide one; the other
    // side is filled completely. At 300 x 600 the bands cover rows 0-150, 150-450 and 450-600.
    auto band = [&](double from, double to, platform::Color colour) {
        canvas.fillRect(tall ? platform::Rect { 0, from, double(w), to - from } : platform::Rect { from, 0, to - from, double(h) }, colour);
    };
    band(0, side / 4, { 1, 0, 0, 1 });
    band(side / 4, side * 3 / 4, { 0, 1, 0, 1 });
    band(side * 3 / 4, side, { 0, 0, 1, 1 });
    return image;
}

TEST(AccountImage, ScaleImageKeepsTheMiddleSquareOfA150PointDrawing)
{
    // A tall or wide picture: the drawing is 150 across its short side and the square is its
    // middle, which is exactly the green middle half (a wrong offset would show red or blue).
    // A photo stored on its side is squared the way it is seen.
    struct Case {
        int w, h;
        ImageOrientation orientation;
    };
    // 300 x 600 shrinks to 150 x 300, and its middle square spans rows 75 to 225, which are source
    // rows 150 to 450, the green band. Right and LeftMirrored swap the sides as seen, so those two
    // pictures are cropped along the other axis.
    for (const auto& [w, h, orientation] : std::vector<Case> { { 300, 600, ImageOrientation::Up }, { 600, 300, ImageOrientation::Up },
             { 300, 600, ImageOrientation::Right }, { 600, 300, ImageOrientation::LeftMirrored } }) {
        auto source = bands(w, h);
        source->setOrientation(orientation);
        auto square = Quovis::scaleImage(source);
        ASSERT_TRUE(square) << w << "x" << h;
        // The turn is already in the pixels; keeping the old orientation would make a viewer turn
        // them again.
        EXPECT_EQ(square->orientation(), ImageOrientation::Up);
        EXPECT_EQ(square->pixelWidth(), 150);
        EXPECT_EQ(square->pixelHeight(), 150);
        // The samples sit two or three pixels inside the corners, clear of the band edges, where
        // smoothing could mix two colours.
        for (auto [x, y] : std::vector<std::pair<int, int>> { { 2, 2 }, { 147, 2 }, { 75, 75 }, { 2, 147 }, { 147, 147 } })
            EXPECT_EQ(square->pixel(x, y), green) << w << "x" << h << " orientation " << int(orientation) << " at " << x << "," << y;
    }

    // A square picture is drawn whole at 150 x 150.
    auto small = Image::create(100, 100);
    {
        // The inner scope ends the canvas before the image is handed on.
        platform::Canvas canvas(*small);
        canvas.fillRect({ 0, 0, 50, 100 }, { 1, 0, 0, 1 });
        canvas.fillRect({ 50, 0, 50, 100 }, { 0, 0, 1, 1 });
    }
    auto square = Quovis::scaleImage(small);
    ASSERT_TRUE(square);
    EXPECT_EQ(square->pixelWidth(), 150);
    EXPECT_EQ(square->pixelHeight(), 150);
    // The seam at column 50 is scaled by 1.5 to column 75; 72 and 78 test it from both sides
    // without touching blended pixels.
    EXPECT_EQ(square->pixel(2, 75), red);
    EXPECT_EQ(square->pixel(72, 75), red);
    EXPECT_EQ(square->pixel(78, 75), blue);
    EXPECT_EQ(square->pixel(147, 75), blue);

    EXPECT_EQ(Quovis::scaleImage(nullptr), nullptr);
}

// A 3 x 2 picture of six colours, read back as letters row by row ("ABC/DEF").
std::string letters(const Image& image, const std::vector<std::uint32_t>& palette)
{
    // A pixel that matches no palette entry stays '?', so blended or shifted colours fail the
    // comparison. The slash between rows makes the shape part of the text: "AD/BE/CF" is two wide
    // and three high.
    std::string out;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        if (y)
            out += '/';
        for (int x = 0; x < image.pixelWidth(); ++x) {
            char letter = '?';
            for (std::size_t i = 0; i < palette.size(); ++i)
                if (palette[i] == image.pixel(x, y))
                    letter = static_cast<char>('A' + i);
            out += letter;
        }
    }
    return out;
}

TEST(AccountImage, RotateImageTurnsEachOfTheEightOrientationsUpright)
{
    const std::vector<platform::Color> colours { { 1, 0, 0, 1 }, { 0, 1, 0, 1 }, { 0, 0, 1, 1 }, { 1, 1, 0, 1 }, { 0, 1, 1, 1 }, { 1, 0, 1, 1 } };
    std::vector<std::uint32_t> palette;
    for (const auto& c : colours)
        palette.push_back(argb(c));

    // Each text is the stored ABC/DEF as it should be seen. For Right the picture turns clockwise,
    // so the left column read upwards, D then A, becomes the top row; LeftMirrored swaps rows and
    // columns, giving AD first.
    const std::vector<std::pair<ImageOrientation, std::string>> cases {
        { ImageOrientation::Up, "ABC/DEF" },
        { ImageOrientation::UpMirrored, "CBA/FED" },
        { ImageOrientation::Down, "FED/CBA" },
        { ImageOrientation::DownMirrored, "DEF/ABC" },
        { ImageOrientation::LeftMirrored, "AD/BE/CF" },
        { ImageOrientation::Right, "DA/EB/FC" },
        { ImageOrientation::RightMirrored, "FC/EB/DA" },
        { ImageOrientation::Left, "CF/BE/AD" },
    };
    for (const auto& [orientation, expected] : cases) {
        auto source = Image::create(3, 2);
        {
            platform::Canvas canvas(*source);
            // The remainder gives the column and the integer quotient the row: i = 4 lands at
            // column 1, row 1, as E.
            for (int i = 0; i < 6; ++i)
                canvas.fillRect({ double(i % 3), double(i / 3), 1, 1 }, colours[i]);
        }
        // Checks the painting itself first, so that a later mismatch points to the turning.
        ASSERT_EQ(letters(*source, palette), "ABC/DEF");
        source->setOrientation(orientation);
        auto upright = Quovis::rotateImage(source);
        ASSERT_TRUE(upright);
        EXPECT_EQ(letters(*upright, palette), expected) << "orientation " << static_cast<int>(orientation);
        EXPECT_EQ(upright->orientation(), ImageOrientation::Up);
    }
}

}
