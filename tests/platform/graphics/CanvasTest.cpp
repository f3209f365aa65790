/*
 * Compares the drawing code with references, pixel for pixel and without tolerance: blending
 * against pixman and the single-pixel form, pictures against plain Cairo calls, and clipped text
 * against the same text unclipped. The random generators have fixed seeds, so a failure repeats
 * with the same pixels. Sizes given to Image::create are pixels while drawing takes points, two
 * pixels to a point here.
 */
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PixelOver.h"
#include "platform/graphics/TextLayout.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <pixman.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using platform::Canvas;
using platform::Color;
using platform::Image;

// A premultiplied pixel: alpha first, each colour at most the alpha.
std::uint32_t premultiplied(std::mt19937& rng)
{
    const std::uint32_t a = rng() % 256;
    // The bound is included, so a colour may equal its alpha; an alpha of 0 forces all colours to
    // 0.
    auto upTo = [&](std::uint32_t most) { return most == 0 ? 0 : rng() % (most + 1); };
    return a << 24 | upTo(a) << 16 | upTo(a) << 8 | upTo(a);
}

// Pixels with runs of clear and opaque ones among mixed ones, as pictures have.
std::vector<std::uint32_t> pictureLike(std::size_t count, std::mt19937& rng)
{
    std::vector<std::uint32_t> pixels(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Runs are 11 pixels long: 0 to 10 clear, 11 to 21 opaque, 22 to 32 mixed, then clear
        // again. Being no multiple of eight, they put different kinds inside one group of eight,
        // such as pixels 8 to 15.
        const std::size_t run = (i / 11) % 3;
        pixels[i] = run == 0 ? 0 : run == 1 ? (0xff000000u | (rng() & 0xffffff)) : premultiplied(rng);
    }
    return pixels;
}

TEST(PixelOver, AgreesWithPixmanToTheBit)
{
    using platform::pixels::Width;
    std::mt19937 rng(11);
    // Every width the processor has, at counts around the widths, so that the tails are
    // covered too.
    for (Width width : { Width::One, Width::Eight }) {
        // A width this processor lacks is skipped, not failed.
        if (!platform::pixels::has(width))
            continue;
        for (std::size_t count : { 1u, 7u, 8u, 9u, 17u, 31u, 1000u }) {
            const std::vector<std::uint32_t> source = pictureLike(count, rng);
            std::vector<std::uint32_t> ours(count), theirs(count);
            for (std::size_t i = 0; i < count; ++i)
                ours[i] = theirs[i] = premultiplied(rng);
            platform::pixels::overAt(width, source.data(), ours.data(), count);
            const int stride = static_cast<int>(count * 4);
            pixman_image_t* from = pixman_image_create_bits(PIXMAN_a8r8g8b8, static_cast<int>(count), 1, const_cast<std::uint32_t*>(source.data()), stride);
            pixman_image_t* to = pixman_image_create_bits(PIXMAN_a8r8g8b8, static_cast<int>(count), 1, theirs.data(), stride);
            pixman_image_composite32(PIXMAN_OP_OVER, from, nullptr, to, 0, 0, 0, 0, 0, 0, static_cast<int>(count), 1);
            pixman_image_unref(from);
            pixman_image_unref(to);
            EXPECT_EQ(ours, theirs) << count << " pixels at width " << static_cast<int>(width);
        }
    }
    // Every alpha over every target value, for the rounding.
    std::vector<std::uint32_t> source, ours, expected;
    // Entry a * 256 + d pairs alpha a with target value d, 65536 in all. The colours a / 2, a and
    // 0 never exceed the alpha, and the multiplication copies d into all four bytes of the target.
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t d = 0; d < 256; ++d) {
            source.push_back(a << 24 | (a / 2) << 16 | a << 8);
            ours.push_back(d * 0x01010101u);
        }
    expected = ours;
    for (std::size_t i = 0; i < source.size(); ++i)
        expected[i] = platform::pixels::over(source[i], expected[i]);
    // Copied now because the next call overwrites its target in place, and the one-colour check
    // needs the same starting pixels.
    std::vector<std::uint32_t> solid = ours;
    platform::pixels::over(source.data(), ours.data(), source.size());
    EXPECT_EQ(ours, expected);
    // One colour over a run (each alpha over all the target values) rounds the same.
    for (std::size_t i = 0; i < source.size(); i += 256)
        platform::pixels::over(source[i], solid.data() + i, 256);
    EXPECT_EQ(solid, expected);
    // A step of 257 raises alpha and target value together, giving the 256 pairs where both are
    // equal. Adding 127 before dividing by 255 rounds to the nearest: 128 over 128 is 128 + (16256
    // + 127) / 255 = 192.
    for (std::size_t i = 0; i < source.size(); i += 257) {
        const std::uint32_t a = source[i] >> 24, d = static_cast<std::uint32_t>(i % 256);
        EXPECT_EQ(static_cast<std::uint32_t>((expected[i] >> 24) & 0xff), std::min(255u, a + (d * (255 - a) + 127) / 255)) << a << " over " << d;
    }
}

// A picture of mixed pixels and a background to draw it on, both at 2x.
std::shared_ptr<Image> mixedPicture(int w, int h, std::mt19937& rng)
{
    auto image = Image::create(w, h, 2);
    // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards;
    // otherwise it may work from stale contents.
    cairo_surface_t* surface = image->surface();
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // The stride is in bytes and may be more than four per pixel, so rows are found by it and not
    // by the width.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        const auto row = pictureLike(static_cast<std::size_t>(w), rng);
        std::copy(row.begin(), row.end(), reinterpret_cast<std::uint32_t*>(data + y * stride));
    }
    cairo_surface_mark_dirty(surface);
    return image;
}

std::vector<std::uint32_t> pixelsOf(const Image& image)
{
    std::vector<std::uint32_t> out;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            out.push_back(image.pixel(x, y));
    return out;
}

TEST(Canvas, APictureOnWholePixelsDrawsAsCairoDrawsIt)
{
    std::mt19937 rng(5);
    // 40 by 30 pixels at 2x fill 20 by 15 points, the size at which the cases below land one on
    // one.
    const auto picture = mixedPicture(40, 30, rng);
    struct Case {
        const char* what;
        platform::Rect at;
        std::vector<platform::Rect> clips;
    };
    // Places and clips are in points, so 2.5 falls on pixel 5 but 5.25 falls at 10.5, inside a
    // pixel. The width of 25 spreads 40 picture pixels over 50.
    const Case cases[] = {
        { "unclipped", { 3, 4, 20, 15 }, {} },
        { "clipped to part of it", { 3, 4, 20, 15 }, { { 5, 6, 10, 4 } } },
        { "clipped to two rectangles", { 3, 4, 20, 15 }, { { 0, 0, 12, 50 }, { 16, 0, 30, 9 } } },
        { "partly outside the target", { -5, 20, 20, 15 }, {} },
        { "on half points, still whole pixels", { 2.5, 1.5, 20, 15 }, { { 2.5, 2, 9.5, 30 } } },
        { "a clip between pixels", { 3, 4, 20, 15 }, { { 5.25, 6, 10, 4 } } },
        { "stretched", { 3, 4, 25, 15 }, { { 5, 6, 10, 4 } } },
    };
    for (const Case& c : cases) {
        // Through the canvas, and as Cairo alone paints it (the picture as the source, its
        // pixels taken as they are where they land one on one).
        std::vector<std::uint32_t> drawn[2];
        for (int byCairo = 0; byCairo < 2; ++byCairo) {
            auto target = Image::create(64, 56, 2);
            Canvas canvas(*target);
            canvas.clearAll(Color::rgb(0.2, 0.5, 0.7, 0.8));
            // Covers the left half of the 32-point target, so pictures are blended over both
            // opaque and translucent pixels.
            canvas.fillRect({ 0, 0, 16, 28 }, Color::rgb(1, 0.9, 0.1));
            cairo_t* cr = canvas.context();
            canvas.save();
            // The rectangles gather in one path and are clipped together, which keeps their union;
            // clipping one by one would keep only their overlap.
            for (const auto& clip : c.clips)
                cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
            // Clipping to an empty path would hide everything, so the unclipped cases must not get
            // here.
            if (!c.clips.empty())
                cairo_clip(cr);
            if (byCairo) {
                cairo_rectangle(cr, c.at.x, c.at.y, c.at.width, c.at.height);
                cairo_clip(cr);
                cairo_translate(cr, c.at.x, c.at.y);
                // The source is measured in picture pixels. At 20 points for 40 pixels the factor
                // 0.5 cancels the target's 2x; at 25 points it is 0.625, so each pixel covers
                // 1.25.
                cairo_scale(cr, c.at.width / picture->pixelWidth(), c.at.height / picture->pixelHeight());
                cairo_set_source_surface(cr, picture->surface(), 0, 0);
                // Repeats the edge pixels outward, so that filtering at the border does not mix in
                // transparency.
                cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
                // Looking at the width is enough because every case keeps the height at 15 points,
                // half the picture's 30 pixels.
                const bool exact = c.at.width * 2 == picture->pixelWidth();
                cairo_pattern_set_filter(cairo_get_source(cr), exact ? CAIRO_FILTER_FAST : CAIRO_FILTER_GOOD);
                cairo_paint(cr);
            } else {
                canvas.drawImage(*picture, c.at);
            }
            canvas.restore();
            drawn[byCairo] = pixelsOf(*target);
        }
        EXPECT_EQ(drawn[0], drawn[1]) << c.what;
    }
}

TEST(Canvas, TextIsDrawnWhereverItsInkMeetsTheClip)
{
    // Text cut by a clip anywhere near its ink, one thin strip at a time, shows in the strip
    // what it shows unclipped: nothing of it is left out for lying mostly outside.
    const platform::TextSpec text { "Ag孕j", platform::Font::systemFont(13) };
    const platform::Rect box { 6, 5, 60, 20 };
    auto draw = [&](const platform::Rect* strip) {
        auto target = Image::create(80, 30, 2);
        Canvas canvas(*target);
        canvas.clearAll(Color::white());
        if (strip)
            canvas.clip(*strip);
        canvas.drawText(text, box, Color::black(), true);
        return target;
    };
    const auto whole = draw(nullptr);
    int inked = 0;
    for (int vertical = 0; vertical < 2; ++vertical)
        for (double at = 0; at < (vertical ? 30 : 80); at += 0.5) {
            // Half a point is one pixel, so the strips step through all 160 columns and then all
            // 60 rows.
            const platform::Rect strip = vertical ? platform::Rect { 0, at, 80, 0.5 } : platform::Rect { at, 0, 0.5, 30 };
            const auto cut = draw(&strip);
            for (int y = static_cast<int>(strip.y * 2); y < static_cast<int>(strip.maxY() * 2); ++y)
                for (int x = static_cast<int>(strip.x * 2); x < static_cast<int>(strip.maxX() * 2); ++x) {
                    ASSERT_EQ(cut->pixel(x, y), whole->pixel(x, y)) << "strip at " << at << (vertical ? " down" : " across");
                    // Counts pixels that are not plain white, the background colour.
                    inked += whole->pixel(x, y) != 0xffffffffu;
                }
        }
    // Without any ink, blank pictures would agree everywhere and the comparison would prove
    // nothing.
    EXPECT_GT(inked, 0) << "the text drew something to compare";
}

}
