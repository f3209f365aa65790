#include "platform/host/WindowScale.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::host::WindowScale;

TEST(WindowScale, TheWindowTakesTheLargestWholePixelScaleThatFitsTheDisplay)
{
    struct Case {
        int width;
        int height;
        double scale;
    };
    const Case cases[] = {
        { 1024, 768, 242.0 / 160 }, // 484 x 726, with room for the title bar
        { 800, 1000, 2 },
        { 1920, 1080, 346.0 / 160 },
        { 3840, 2160, WindowScale::largest },
        { 640, 250, WindowScale::smallest },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const double scale = WindowScale::fitting(c.width, c.height);
        EXPECT_DOUBLE_EQ(scale, c.scale);
        // Both sides whole pixels, so the picture is drawn at its size, not stretched.
        EXPECT_DOUBLE_EQ(320 * scale, std::round(320 * scale));
        EXPECT_DOUBLE_EQ(480 * scale, std::round(480 * scale));
    }
    // A resized window is filled keeping the aspect: the narrower side decides.
    EXPECT_DOUBLE_EQ(WindowScale::filling(700, 960), 2);
    EXPECT_DOUBLE_EQ(WindowScale::filling(640, 2000), 2);
    EXPECT_EQ(WindowScale::requested(0), std::nullopt);
    EXPECT_EQ(WindowScale::requested(-1), std::nullopt);
    EXPECT_EQ(WindowScale::requested(NAN), std::nullopt);
    EXPECT_EQ(WindowScale::requested(9), std::optional<double>(WindowScale::largest));
}
