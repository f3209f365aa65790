/*
 * Fills a temporary bundle with generated PNG files and checks how names become pictures: the
 * double-size file is preferred, the plain one is used when alone, and a missing or outside name
 * gives null.
 */
#include "platform/base/Paths.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageLibrary.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using platform::Image;
using platform::ImageLibrary;

TEST(ImageLibrary, PrefersTheDoubleSizePictureAndSurvivesMissingOnes)
{
    velnor::test::TempHome home;
    velnor::test::TempDir bundle("velnor-bundle");
    platform::Paths::configure(home.path(), bundle.path());
    // The cache outlives a single test, so earlier entries could otherwise answer for this bundle.
    ImageLibrary::clearCache();
    ASSERT_TRUE(Image::create(44, 24)->writePNG(bundle.path() / "return_bt.png"));
    ASSERT_TRUE(Image::create(88, 48)->writePNG(bundle.path() / "return_bt@2x.png"));
    ASSERT_TRUE(Image::create(10, 10)->writePNG(bundle.path() / "gift_mms.png"));

    auto img = ImageLibrary::named("return_bt.png");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->scale(), 2);
    // 88 pixels at scale 2 make 44 points, the width of the plain picture, so layout does not
    // depend on which file was loaded.
    EXPECT_EQ(img->width(), 44);
    EXPECT_EQ(ImageLibrary::named("return_bt.png"), img); // cached
    // A name without an extension is a PNG; only 1x present gives scale 1.
    auto plain = ImageLibrary::named("gift_mms");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->scale(), 1);

    EXPECT_EQ(ImageLibrary::named("no_such_picture.png"), nullptr);
    // Asked again because a repeated miss must give the same answer as the first.
    EXPECT_EQ(ImageLibrary::named("no_such_picture.png"), nullptr);
    // Names never leave the bundle.
    EXPECT_EQ(ImageLibrary::named("../return_bt.png"), nullptr);
    EXPECT_FALSE(ImageLibrary::exists("/etc/passwd"));

    platform::Paths::configure(home.path(), std::nullopt);
    ImageLibrary::clearCache();
}

}
