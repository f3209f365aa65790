/*
 * Exercises the image picker's two sources, the photo library and the camera. Each round presents
 * the picker with callbacks, then chooses, takes a picture or cancels; success and cancelling
 * close it, while a failed choice leaves it open. The library is first a folder set by the test,
 * later the bundle's samples found through the configured paths.
 */
#include "platform/base/Paths.h"
#include "platform/services/ImagePicker.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace platform;

namespace {

const std::filesystem::path samples = VELNOR_SOURCE_DIR "/resources/photos";

}

TEST(ImagePicker, APickedPhotoComesWithItsOrientationAndABadFileKeepsThePickerOpen)
{
    auto picker = ImagePicker::create();
    picker->setLibraryFolder(samples);
    std::vector<ImagePicker::Pick> picks;
    int cancels = 0;
    ASSERT_TRUE(picker->present(ImagePicker::Source::PhotoLibrary, [&](const ImagePicker::Pick& p) { picks.push_back(p); }, [&] { ++cancels; }));
    auto photos = picker->photos();
    ASSERT_EQ(photos.size(), 3u);
    EXPECT_EQ(photos[0].filename(), "SamplePhoto1.jpg");

    velnor::test::TempDir dir;
    // The name looks like a photo, so only reading the content can reject it.
    std::ofstream(dir.path() / "broken.jpg") << "not a photo";
    std::string error;
    EXPECT_FALSE(picker->choose(dir.path() / "broken.jpg", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(picker->isPresented());

    // Uses the presentation that the broken file left open; no second present is needed.
    ASSERT_TRUE(picker->choose(samples / "SamplePhoto3.jpg"));
    ASSERT_EQ(picks.size(), 1u);
    ASSERT_TRUE(picks[0].image);
    // Stored as landscape pixels of a photo taken upright.
    EXPECT_EQ(picks[0].orientation, ImageOrientation::Right);
    // The width is that of the stored pixels: the rotation is reported beside the image and not
    // applied to it.
    EXPECT_EQ(picks[0].image->pixelWidth(), 480);
    EXPECT_FALSE(picker->isPresented());
    // The successful choice closed the picker, so even a good file is refused now.
    EXPECT_FALSE(picker->choose(samples / "SamplePhoto1.jpg"));

    picker->present(ImagePicker::Source::PhotoLibrary, [&](const ImagePicker::Pick& p) { picks.push_back(p); }, [&] { ++cancels; });
    picker->cancel();
    picker->cancel();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(picks.size(), 1u);
}

TEST(ImagePicker, TheCameraIsAbsentUntilTheHostSaysSoAndThenTakesItsFixedPicture)
{
    velnor::test::TempHome home;
    velnor::test::TempDir bundle;
    for (const char* name : { "SamplePhoto1.jpg", "SamplePhoto2.jpg" })
        std::filesystem::copy_file(samples / name, bundle.path() / name);
    // Lies next to the samples to show that the library does not list every picture in the bundle.
    std::ofstream(bundle.path() / "Title_block.png") << "an app picture, not a sample";
    Paths::configure(home.path(), bundle.path());

    auto picker = ImagePicker::create();
    EXPECT_TRUE(picker->isSourceTypeAvailable(ImagePicker::Source::PhotoLibrary));
    EXPECT_FALSE(picker->isSourceTypeAvailable(ImagePicker::Source::Camera));
    bool picked = false;
    std::string error;
    // Refusal shows in the return value and the error text.
    EXPECT_FALSE(picker->present(ImagePicker::Source::Camera, [&](const ImagePicker::Pick&) { picked = true; }, {}, &error));
    EXPECT_FALSE(error.empty());

    picker->setCameraAvailable(true);
    ImagePicker::Pick pick;
    ASSERT_TRUE(picker->present(ImagePicker::Source::Camera, [&](const ImagePicker::Pick& p) { pick = p; }));
    // The camera offers no list to choose from; takePicture delivers its picture through the same
    // callback.
    EXPECT_TRUE(picker->photos().empty());
    ASSERT_TRUE(picker->takePicture(&error)) << error;
    EXPECT_EQ(pick.path.filename(), "SamplePhoto1.jpg");
    ASSERT_TRUE(pick.image);

    // Without photos of the user's own, the library offers the samples of the bundle only.
    setenv("XDG_PICTURES_DIR", (home.path() / "no-pictures").c_str(), 1);
    auto library = picker->libraryPhotos();
    unsetenv("XDG_PICTURES_DIR");
    // Two of the three samples were copied, so a count of two shows that they come from this
    // bundle and that the title picture was left out.
    ASSERT_EQ(library.size(), 2u);
    EXPECT_EQ(library[1].filename(), "SamplePhoto2.jpg");
    Paths::configure(home.path(), std::nullopt);
}
