#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PixelTarget.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using platform::Canvas;
using platform::Color;
using platform::Image;
using platform::PixelTarget;
using platform::Point;
using platform::Rect;

constexpr int side = 120; // pixels of the test pictures, at scale 2

// A background of stripes in two colours, one translucent, so a mark's blend shows.
void background(Canvas& canvas)
{
    canvas.clearAll(Color::white(1, 0));
    for (int i = 0; i < 6; ++i)
        canvas.fillRect({ i * 10.0, 0, 5, side / 2.0 }, i % 2 ? Color::rgb(0.1, 0.5, 0.9) : Color::rgb(0.9, 0.3, 0.2, 0.6));
}

// Boxes and dots at fractional places, some overlapping, some partly outside the clip or the
// picture, in opaque and translucent colours.
void marks(Canvas& canvas)
{
    canvas.fillRects({ { 3.3, 4.26, 20.5, 0.2 }, { 10.1, 2, 0.1, 30 }, { -4, 40, 10, 3.7 }, { 12.25, 20.75, 9.5, 9.5 }, { 50, 50, 20, 20 } },
        Color::rgb255(120, 140, 210));
    canvas.fillRects({ { 8.7, 18.2, 30, 12.4 }, { 0, 0, 0, 5 } }, Color::rgb(0.8431, 0.2078, 0.451, 0.45));
    canvas.fillDots({ { 20.3, 10.8 }, { 21.1, 11.6 }, { 0.5, 30 }, { 58.9, 44.2 }, { 33.33, 27.77 } }, 2.84, Color::rgb255(0xe8, 0xb8, 0x30));
    canvas.fillDots({ { 40.4, 12.6 }, { 29.5, 29.5 } }, 4, Color::white(0.2, 0.7));
}

struct Setting {
    const char* what;
    // Sets the canvas up (a clip, a layer, a move) before the background and the marks.
    std::function<void(Canvas&)> before;
    std::function<void(Canvas&)> after;
};

std::shared_ptr<Image> draw(const Setting& setting, bool throughCairo, const std::function<void(Canvas&)>& content)
{
    auto image = Image::create(side, side, 2);
    Canvas canvas(*image);
    background(canvas);
    // A rounded clip has no pixels to write straight into: the same marks then go through
    // Cairo, and its corners lie away from every mark.
    if (throughCairo)
        canvas.clipRounded({ -10, -10, side / 2.0 + 20, side / 2.0 + 20 }, 4);
    setting.before(canvas);
    EXPECT_EQ(PixelTarget::of(canvas.context()).has_value(), !throughCairo);
    content(canvas);
    setting.after(canvas);
    return image;
}

// What `content` draws written straight and through Cairo, in each setting: the same pixels.
// Moved off whole pixels, pictures are Cairo's to draw either way (and its rounded clip's
// mask then changes their filtering): `offPixels` leaves that setting out.
void expectThePixelsCairoDraws(const std::function<void(Canvas&)>& content, bool offPixels = true)
{
    const Setting settings[] = {
        { "the whole picture", [](Canvas&) {}, [](Canvas&) {} },
        { "moved by part of a pixel", [](Canvas& c) { c.translate(0.3, -0.55); }, [](Canvas&) {} },
        { "clipped to a rectangle of whole pixels",
            [](Canvas& c) {
                c.clip({ 5.5, 3, 40, 35.5 });
                c.clip({ 0, 10, 30, 60 });
            },
            [](Canvas&) {} },
        { "in a translucent layer inside a clip",
            [](Canvas& c) {
                c.clip({ 7, 6, 45, 40 });
                c.beginLayer();
            },
            [](Canvas& c) { c.endLayer(0.6); } },
    };
    for (const Setting& setting : settings) {
        if (!offPixels && setting.what == std::string("moved by part of a pixel"))
            continue;
        SCOPED_TRACE(setting.what);
        auto straight = draw(setting, false, content);
        auto cairo = draw(setting, true, content);
        int differing = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (straight->pixel(x, y) != cairo->pixel(x, y) && ++differing <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << straight->pixel(x, y) << " written, " << cairo->pixel(x, y) << " by Cairo";
        EXPECT_EQ(differing, 0);
    }
}

TEST(PixelTarget, MarksWrittenStraightAreThePixelsCairoDraws)
{
    expectThePixelsCairoDraws(marks);
}

TEST(PixelTarget, PicturesLaidStraightAreThePixelsCairoDraws)
{
    // A picture with alpha (translucent boxes and dots on clear pixels) and one without, each
    // at whole pixels and partly outside the clips, the second over the first.
    auto translucent = Image::create(40, 30, 2);
    {
        Canvas canvas(*translucent);
        marks(canvas);
    }
    cairo_surface_t* opaque = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 24, 16);
    cairo_t* cr = cairo_create(opaque);
    cairo_set_source_rgb(cr, 0.3, 0.6, 0.2);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.9, 0.1, 0.4);
    cairo_rectangle(cr, 3, 2, 10, 9);
    cairo_fill(cr);
    cairo_destroy(cr);
    auto solid = Image::adopt(opaque, 2);
    expectThePixelsCairoDraws([&](Canvas& canvas) {
        canvas.drawImage(*translucent, { 2, 3.5, 20, 15 });
        canvas.drawImage(*solid, { 15, 12, 12, 8 });
        canvas.drawImage(*solid, { 26.5, 30, 12, 8 });
    }, false);
}

TEST(PixelTarget, OnlyPlainPixelsUnderAMoveAndScaleAreWrittenStraight)
{
    auto image = Image::create(20, 20, 2);
    struct Case {
        const char* what;
        std::function<void(cairo_t*)> set;
        bool straight;
    };
    const Case cases[] = {
        { "scaled and moved", [](cairo_t* cr) { cairo_translate(cr, 1.5, 2); }, true },
        { "clipped to a rectangle", [](cairo_t* cr) { cairo_rectangle(cr, 1, 1, 5.5, 5); cairo_clip(cr); }, true },
        { "turned", [](cairo_t* cr) { cairo_rotate(cr, 0.3); }, false },
        { "mirrored", [](cairo_t* cr) { cairo_scale(cr, -1, 1); }, false },
        { "clipped across pixels", [](cairo_t* cr) { cairo_rectangle(cr, 1.25, 1, 5, 5); cairo_clip(cr); }, false },
        { "clipped to a circle", [](cairo_t* cr) { cairo_arc(cr, 5, 5, 4, 0, 6.3); cairo_clip(cr); }, false },
        { "replacing what is there", [](cairo_t* cr) { cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE); }, false },
    };
    for (const Case& c : cases) {
        Canvas canvas(*image);
        c.set(canvas.context());
        EXPECT_EQ(PixelTarget::of(canvas.context()).has_value(), c.straight) << c.what;
    }
    // A vector page has no pixels.
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    {
        Canvas page(recording, 1);
        EXPECT_FALSE(PixelTarget::of(page.context()));
    }
    cairo_surface_destroy(recording);
}

}
