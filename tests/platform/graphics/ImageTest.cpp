#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "tests/support/TempHome.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <libexif/exif-data.h>

#include <cstdlib>
#include <fstream>
#include <random>

namespace {

using platform::Canvas;
using platform::Color;
using platform::Image;
using platform::ImageOrientation;

// A picture with a red left half and a blue right half, plus noise when asked (noise is what
// makes JPEG quality show in the size).
std::shared_ptr<Image> sample(int w, int h, bool noise)
{
    auto img = Image::create(w, h);
    {
        Canvas c(*img);
        c.fillRect({ 0, 0, w / 2.0, double(h) }, Color::rgb(1, 0, 0));
        c.fillRect({ w / 2.0, 0, w / 2.0, double(h) }, Color::rgb(0, 0, 1));
        if (noise) {
            std::mt19937 rng(7);
            for (int i = 0; i < w * h / 4; ++i)
                c.fillRect({ double(rng() % w), double(rng() % h), 1, 1 }, Color::rgb((rng() % 256) / 255.0, (rng() % 256) / 255.0, (rng() % 256) / 255.0));
        }
    }
    return img;
}

int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

TEST(Image, PngAndJpegRoundTripsKeepTheirPixels)
{
    auto img = sample(64, 32, false);
    auto png = Image::decode(img->encodePNG(), 2);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->pixelWidth(), 64);
    EXPECT_EQ(png->width(), 32); // points at scale 2
    EXPECT_EQ(png->pixel(5, 5), img->pixel(5, 5));
    EXPECT_EQ(png->pixel(60, 30), img->pixel(60, 30));
    // A translucent pixel keeps its colour through the straight alpha of the file.
    auto glass = Image::create(4, 4);
    Canvas(*glass).fillRect({ 0, 0, 4, 4 }, Color::rgb(0.2, 0.6, 1, 0.5));
    auto back = Image::decode(glass->encodePNG());
    ASSERT_NE(back, nullptr);
    for (int shift : { 0, 8, 16, 24 })
        EXPECT_NEAR(channel(back->pixel(1, 1), shift), channel(glass->pixel(1, 1), shift), 1) << shift;

    auto bytes = img->encodeJPEG(1.0);
    ASSERT_GT(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    auto jpeg = Image::decode(bytes);
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->pixelHeight(), 32);
    std::uint32_t left = jpeg->pixel(8, 16), right = jpeg->pixel(56, 16);
    EXPECT_GT(channel(left, 16), 240);
    EXPECT_LT(channel(left, 0), 20);
    EXPECT_GT(channel(right, 0), 240);
    EXPECT_LT(channel(right, 16), 20);
    EXPECT_EQ(channel(left, 24), 255);
    EXPECT_EQ(jpeg->orientation(), ImageOrientation::Up);
}

TEST(Image, BestQualityIsLargerThanLowQuality)
{
    auto img = sample(128, 128, true);
    auto best = img->encodeJPEG(1.0);
    auto low = img->encodeJPEG(0.1);
    ASSERT_FALSE(low.empty());
    EXPECT_GT(best.size(), low.size());
    // Out-of-range qualities are held to the range rather than failing.
    EXPECT_EQ(img->encodeJPEG(7).size(), best.size());
    EXPECT_FALSE(img->encodeJPEG(-1).empty());
}

// A JPEG with an EXIF block saying the camera was turned (orientation 6, "right").
std::vector<std::uint8_t> jpegWithOrientation(int orientation)
{
    auto jpeg = sample(32, 16, false)->encodeJPEG(0.8);
    ExifData* exif = exif_data_new();
    exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
    ExifEntry* entry = exif_entry_new();
    exif_content_add_entry(exif->ifd[EXIF_IFD_0], entry);
    exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
    exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, static_cast<ExifShort>(orientation));
    unsigned char* data = nullptr;
    unsigned int size = 0;
    exif_data_save_data(exif, &data, &size);
    // APP1 right after the start-of-image marker: FF E1, length (itself included), "Exif\0\0"...
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    out.push_back(0xFF);
    out.push_back(0xE1);
    out.push_back(static_cast<std::uint8_t>((size + 2) >> 8));
    out.push_back(static_cast<std::uint8_t>((size + 2) & 0xFF));
    out.insert(out.end(), data, data + size);
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    std::free(data);
    exif_entry_unref(entry);
    exif_data_unref(exif);
    return out;
}

TEST(Image, TheExifOrientationOfAJpegIsKeptAndThePixelsAreNotTurned)
{
    auto img = Image::decode(jpegWithOrientation(6));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->orientation(), ImageOrientation::Right);
    EXPECT_EQ(img->pixelWidth(), 32);
    EXPECT_EQ(img->pixelHeight(), 16);
    EXPECT_EQ(img->displayWidth(), 16);
    // Turned upright the first row becomes the right-hand side: red (left half) goes on top.
    auto up = img->upright();
    ASSERT_EQ(up->pixelWidth(), 16);
    ASSERT_EQ(up->pixelHeight(), 32);
    EXPECT_GT(channel(up->pixel(8, 4), 16), 200);
    EXPECT_GT(channel(up->pixel(8, 28), 0), 200);
    // Drawn upright it shows the same way; drawn as stored it does not turn.
    auto canvasImage = Image::create(16, 32);
    {
        Canvas c(*canvasImage);
        c.drawImageUpright(*img, { 0, 0, 16, 32 });
    }
    EXPECT_GT(channel(canvasImage->pixel(8, 4), 16), 200);
    EXPECT_GT(channel(canvasImage->pixel(8, 28), 0), 200);
    auto stored = Image::create(32, 16);
    {
        Canvas c(*stored);
        c.drawImage(*img, { 0, 0, 32, 16 });
    }
    EXPECT_GT(channel(stored->pixel(4, 8), 16), 200);
    EXPECT_GT(channel(stored->pixel(28, 8), 0), 200);
    // Encoding keeps the flag, so the file shows the same way up.
    auto again = Image::decode(img->encodeJPEG(0.9));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->orientation(), ImageOrientation::Right);
}

TEST(Image, DamagedOrForeignBytesGiveNoImage)
{
    auto good = sample(16, 16, false)->encodeJPEG(0.9);
    auto png = sample(16, 16, false)->encodePNG();
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        { 'G', 'I', 'F', '8', '9', 'a' },
        std::vector<std::uint8_t>(good.begin(), good.begin() + 20),
        std::vector<std::uint8_t>(png.begin(), png.begin() + 40),
    };
    for (std::size_t i = 0; i < bad.size(); ++i)
        EXPECT_EQ(Image::decode(bad[i]), nullptr) << i;
    // A PNG header that claims an enormous size is refused before anything is allocated.
    auto huge = png;
    huge[16] = 0x7F; // width's high byte
    EXPECT_EQ(Image::decode(huge), nullptr);
}

TEST(Image, APictureLoadedForFirstUseHasItsSizeAtOnceAndItsPixelsWhenUsed)
{
    velnor::test::TempDir dir("velnor-image");
    auto png = sample(64, 32, false)->encodePNG();
    auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(dir.path() / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return dir.path() / name;
    };
    auto whole = Image::loadOnFirstUse(write("whole.png", png), 2);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->pixelWidth(), 64);
    EXPECT_EQ(whole->height(), 16);
    EXPECT_EQ(whole->pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(whole->pixel(60, 5), 0xFF0000FFu);
    // A sound header over a damaged body: the size holds and the picture stays blank.
    auto cut = Image::loadOnFirstUse(write("cut.png", std::vector<std::uint8_t>(png.begin(), png.begin() + 60)));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->pixelWidth(), 64);
    EXPECT_EQ(cut->pixel(5, 5), 0u);
    // No PNG header, or a missing file: nothing, as with load.
    EXPECT_EQ(Image::loadOnFirstUse(write("foreign.png", { 'G', 'I', 'F', '8', '9', 'a' })), nullptr);
    EXPECT_EQ(Image::loadOnFirstUse(dir.path() / "absent.png"), nullptr);
}

TEST(Image, ScaledAndCroppedCopies)
{
    auto img = sample(40, 20, false);
    auto half = img->scaled(20, 10);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->pixelWidth(), 20);
    EXPECT_GT(channel(half->pixel(2, 5), 16), 200);
    auto right = img->cropped(30, 0, 20, 20); // runs past the edge: cut to what is there
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->pixelWidth(), 10);
    EXPECT_GT(channel(right->pixel(5, 5), 0), 200);
    EXPECT_EQ(img->cropped(50, 50, 5, 5), nullptr);
}

TEST(Image, ALargePictureDrawnSmallIsDrawnFromOneReducedCopy)
{
    auto photo = sample(1200, 800, false);
    EXPECT_EQ(photo->reducedFor(800, 600), nullptr); // not much larger: drawn as it is
    auto reduced = photo->reducedFor(120, 80);
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(reduced->pixelWidth(), 120);
    EXPECT_EQ(photo->reducedFor(110, 75), reduced);
    auto target = Image::create(120, 80);
    {
        Canvas c(*target);
        c.drawImage(*photo, { 0, 0, 120, 80 });
    }
    EXPECT_GT(channel(target->pixel(10, 40), 16), 240);
    EXPECT_GT(channel(target->pixel(110, 40), 0), 240);
    // Drawing into the photo makes the copy stale: the next one is made anew.
    {
        Canvas c(*photo);
        c.fillRect({ 0, 0, 1200, 800 }, Color::rgb(0, 1, 0));
    }
    auto fresh = photo->reducedFor(120, 80);
    EXPECT_NE(fresh, reduced);
    EXPECT_GT(channel(fresh->pixel(60, 40), 8), 240);
}

// An opaque PNG (RGB, no alpha channel) of noise, where any filtering difference shows.
std::filesystem::path opaqueNoise(const std::filesystem::path& folder, int w, int h)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    auto* data = cairo_image_surface_get_data(surface);
    std::mt19937 rng(11);
    for (int i = 0; i < cairo_image_surface_get_stride(surface) * h; ++i)
        data[i] = static_cast<unsigned char>(rng());
    cairo_surface_mark_dirty(surface);
    auto path = folder / "noise.png";
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    return path;
}

TEST(Image, APictureDrawnSmallerBeforeItIsDecodedLooksAsTheDecodedOne)
{
    velnor::test::TempDir dir("velnor-image");
    const auto file = opaqueNoise(dir.path(), 64, 92);
    // A fractional window scale, a picture at a fraction of a pixel, a parent's clip, a layer.
    struct Case {
        double scale;
        platform::Rect place;
        platform::Rect clip;
        bool inLayer;
    };
    const Case cases[] = {
        { 1.5125, { 0, 20, 32, 46 }, { 0, 0, 80, 80 }, false },
        { 1.25, { 3.3, 7.7, 30, 40 }, { 5, 10, 20, 30 }, false },
        { 1.25, { 3.3, 7.7, 30, 40 }, { 5, 10, 20, 30 }, true },
        { 2, { 1, 1, 24, 30 }, { 0, 0, 80, 80 }, false },
    };
    for (const Case& c : cases) {
        auto lazy = Image::loadOnFirstUse(file, 2);
        auto decoded = Image::load(file, 2);
        ASSERT_TRUE(lazy && decoded);
        auto drawn = [&](const Image& picture, const platform::Rect& place) {
            auto target = Image::create(121, 121, c.scale);
            Canvas canvas(*target);
            canvas.clearAll(Color::black());
            canvas.clip(c.clip);
            if (c.inLayer)
                canvas.beginLayer();
            canvas.drawImage(picture, place);
            if (c.inLayer)
                canvas.endLayer(0.8);
            return target;
        };
        // The first place, again there (from the copy kept), then somewhere else (the full
        // pixels decoded then).
        for (const platform::Rect& place : { c.place, c.place, c.place.offsetBy(0.4, 1) }) {
            auto a = drawn(*lazy, place);
            auto b = drawn(*decoded, place);
            for (int y = 0; y < 121; ++y)
                for (int x = 0; x < 121; ++x)
                    ASSERT_EQ(a->pixel(x, y), b->pixel(x, y)) << "scale " << c.scale << " at " << x << "," << y;
        }
    }
    // The copy is made for the first place only, and only for an opaque picture.
    const Image::Placement first { 0.5, 0.5, 0.25, 30.25, 0, 30, 32, 77 };
    auto lazy = Image::loadOnFirstUse(file, 2);
    EXPECT_NE(lazy->drawnAt(first), nullptr);
    EXPECT_EQ(lazy->drawnAt(first), lazy->drawnAt(first));
    EXPECT_EQ(lazy->drawnAt({ 0.5, 0.5, 1.25, 30.25, 1, 30, 33, 77 }), nullptr);
    const auto withAlpha = dir.path() / "alpha.png";
    ASSERT_TRUE(sample(64, 92, false)->writePNG(withAlpha));
    EXPECT_EQ(Image::loadOnFirstUse(withAlpha, 2)->drawnAt(first), nullptr);
}

}
