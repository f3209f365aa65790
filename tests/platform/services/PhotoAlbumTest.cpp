/*
 * Checks that an album saves pictures on worker threads and reports each result through the main
 * run loop. The tests adopt the current thread as the main loop, call save, wait with joinAll and
 * then drain the loop with runUntilIdle; only after both steps do they read what the callbacks
 * stored. Files go below a temporary directory.
 */
#include "platform/base/RunLoop.h"
#include "platform/base/Workers.h"
#include "platform/graphics/Image.h"
#include "platform/services/PhotoAlbum.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <fstream>

using namespace platform;

namespace {

// Makes a picture of one opaque colour, with components from 0 to 1. The cairo context is only
// needed for painting and is destroyed here, while the surface stays with the image.
std::shared_ptr<Image> filled(int w, int h, double r, double g, double b)
{
    auto image = Image::create(w, h);
    cairo_t* cr = cairo_create(image->surface());
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(image->surface());
    return image;
}

}

TEST(PhotoAlbum, SavingReturnsAtOnceAndLeavesOnePngPerPictureInPhotos)
{
    velnor::test::TempHome home;
    RunLoop::main().adoptCurrentThread();
    RunLoop::main().reset();
    auto album = PhotoAlbum::create();
    auto picture = filled(130, 97, 0.843, 0.208, 0.451);
    // Read before the picture is painted black below, so it keeps the colour that the saved files
    // must show.
    std::uint32_t pink = picture->pixel(0, 0);

    std::vector<std::filesystem::path> saved;
    for (int i = 0; i < 3; ++i)
        album->save(*picture, [&](const std::filesystem::path& file, const std::string& error) {
            EXPECT_TRUE(error.empty()) << error;
            saved.push_back(file);
        });
    // The caller's picture may change right away; the album keeps what was handed over.
    cairo_t* cr = cairo_create(picture->surface());
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);

    // Workers first, loop second: draining the loop while a save is still running could miss its
    // completion.
    ASSERT_TRUE(Workers::joinAll(10));
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(saved.size(), 3u);
    // Sorting frees the checks from the order of completion; the zero-padded numbers sort as text
    // in numeric order.
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(saved[0], home.path() / "Photos" / "IMG_0001.png");
    EXPECT_EQ(saved[2], home.path() / "Photos" / "IMG_0003.png");
    for (const auto& file : saved) {
        auto back = Image::load(file);
        ASSERT_TRUE(back) << file;
        EXPECT_EQ(back->pixelWidth(), 130);
        EXPECT_EQ(back->pixelHeight(), 97);
        // PNG is lossless, so the pixel must match exactly. Black here would mean that save had
        // kept the caller's surface instead of its content.
        EXPECT_EQ(back->pixel(60, 50), pink) << std::hex << back->pixel(60, 50);
    }
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(home.path() / "Photos"))
        files += e.is_regular_file();
    // Any regular file counts, so a leftover temporary file beside the three pictures would show
    // up too.
    EXPECT_EQ(files, 3u);

    // Numbering goes on after what the album already holds, also for a new album object.
    auto again = PhotoAlbum::create();
    std::filesystem::path next;
    again->save(*picture, [&](const std::filesystem::path& file, const std::string&) { next = file; });
    ASSERT_TRUE(Workers::joinAll(10));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(next.filename(), "IMG_0004.png");
}

TEST(PhotoAlbum, AnAlbumThatCannotBeWrittenReportsTheError)
{
    velnor::test::TempDir dir;
    RunLoop::main().adoptCurrentThread();
    RunLoop::main().reset();
    std::ofstream(dir.path() / "file") << "x";
    // "file" is a regular file, so no directory can be made below it. This fails even for root,
    // which a mere lack of write permission would not.
    auto album = PhotoAlbum::create(dir.path() / "file" / "Photos");
    std::string error;
    // The picture is a temporary that dies with this statement, so save must have taken what it
    // needs before it returns.
    album->save(*filled(4, 4, 1, 1, 1), [&](const std::filesystem::path&, const std::string& e) { error = e; });
    ASSERT_TRUE(Workers::joinAll(10));
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(error.empty());
}
