/*
 * Checks the bundled pictures against the picture table, the names used in the app's sources and
 * the look they must have on screen. Looks are tested by averaging the pixels of a rectangle and
 * comparing the averages, so a redrawn picture passes as long as its regions keep their contrast
 * or transparency. The tests share one table, loaded at first use. The contact sheet test also
 * uses that table but writes into a temporary folder.
 */
#include "tests/tools/PictureTestSupport.h"

#include "tools/pictures/ContactSheet.h"
#include "tools/pictures/PictureGenerator.h"
#include "tools/pictures/PictureTable.h"

#include "tests/support/TempHome.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>

using velnor::pictures::ContactSheet;
using velnor::pictures::PictureGenerator;
using velnor::pictures::PictureTable;
using velnor::test::bundlePath;
using velnor::test::loadPng;
using velnor::test::sourcePath;

namespace {

const PictureTable& appTable()
{
    // The static is loaded once for the whole run, and a failed load stays in it; tests that walk
    // the list to prove something about it assert ok() first.
    static const PictureTable table = PictureTable::load(sourcePath("resources/images.tsv"));
    return table;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Average colour and alpha of a rectangle of a PNG in points (the picture's scale given).
struct Average {
    double r = 0, g = 0, b = 0, a = 0;
};

// Pixels are read as 32-bit words with alpha in the top byte, the layout of cairo's ARGB32.
// Colours are premultiplied there, so a clear pixel adds nothing to any sum. The rectangle must
// lie inside the surface and cover at least one pixel, because the sums are divided by the count.
Average average(cairo_surface_t* surface, double x, double y, double w, double h, int scale)
{
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    Average sum;
    int count = 0;
    // Points become pixels by scaling and cutting off the fraction: y 40 with h 10 at scale 2
    // covers rows 80 to 99.
    for (int py = static_cast<int>(y * scale); py < static_cast<int>((y + h) * scale); ++py) {
        for (int px = static_cast<int>(x * scale); px < static_cast<int>((x + w) * scale); ++px) {
            uint32_t pixel = *reinterpret_cast<uint32_t*>(data + py * stride + px * 4);
            sum.a += (pixel >> 24) & 0xff;
            sum.r += (pixel >> 16) & 0xff;
            sum.g += (pixel >> 8) & 0xff;
            sum.b += pixel & 0xff;
            ++count;
        }
    }
    return {sum.r / count, sum.g / count, sum.b / count, sum.a / count};
}

// The sum of four channel differences runs from 0 to 1020; opaque black against opaque white gives
// 765.
double distance(const Average& a, const Average& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
}

TEST(PictureBundle, EveryListedPictureIsThereAtItsSizeAt1xAnd2x)
{
    ASSERT_TRUE(appTable().ok()) << appTable().error();
    EXPECT_EQ(PictureGenerator::check(appTable()), "");
    ASSERT_GE(appTable().pictures().size(), 100u);
    for (const auto& spec : appTable().pictures()) {
        for (int scale : {1, 2}) {
            auto png = loadPng(bundlePath(PictureGenerator::fileName(spec.name, scale)));
            ASSERT_TRUE(png) << spec.name << " at " << scale << "x is missing from the bundle";
            // Sizes in the table may be fractional, so the pixel size is rounded: a width of 50.5
            // gives 51 pixels at 1x and 101 at 2x.
            EXPECT_EQ(cairo_image_surface_get_width(png.get()), std::lround(spec.width * scale)) << spec.name;
            EXPECT_EQ(cairo_image_surface_get_height(png.get()), std::lround(spec.height * scale)) << spec.name;
        }
    }
}

TEST(PictureBundle, EveryPictureNamedInTheAppSourcesIsListed)
{
    ASSERT_TRUE(appTable().ok()) << appTable().error();
    std::set<std::string> listed;
    for (const auto& spec : appTable().pictures())
        listed.insert(spec.name);

    // A literal such as "canlendar%d.png" names a family: at least one member must be listed.
    const std::regex literal(R"re("([^"\s\\]+\.png)")re");
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sourcePath("app"))) {
        auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        ++files;
        std::string text = readFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            // Group 1 is the name without its quotes.
            std::string name = (*it)[1];
            if (name.find('%') == std::string::npos) {
                EXPECT_TRUE(listed.count(name)) << name << " (" << entry.path() << ") is not in resources/images.tsv";
                continue;
            }
            // Dots are escaped and an integer placeholder becomes a run of digits, so
            // "canlendar%d.png" turns into "canlendar[0-9]+\.png" and matches "canlendar7.png".
            // Other placeholders stay as they are.
            std::regex family(std::regex_replace(std::regex_replace(name, std::regex(R"(\.)"), R"(\.)"), std::regex("%[0-9]*[di]"), "[0-9]+"));
            bool any = false;
            for (const auto& candidate : listed)
                any = any || std::regex_match(candidate, family);
            EXPECT_TRUE(any) << "no picture of the family " << name << " (" << entry.path() << ") is in resources/images.tsv";
        }
    }
    // Without this, a folder holding no source files would pass with nothing checked.
    EXPECT_GT(files, 0);
}

TEST(PictureBundle, NumberedFamiliesAreComplete)
{
    for (int n = 1; n <= 12; ++n)
        EXPECT_TRUE(appTable().find("canlendar" + std::to_string(n) + ".png")) << n;
    for (int n = 0; n <= 4; ++n)
        EXPECT_TRUE(appTable().find("diaper_Color_index" + std::to_string(n) + ".png")) << n;
}

TEST(PictureBundle, EachTabStripHighlightsOnlyItsSelectedTab)
{
    // The tab positions are in points: firstX is the left edge of the first tab and itemWidth the
    // step to the next. The picture in none is the reference each selected picture is compared
    // with.
    struct Strip {
        const char* none;
        std::vector<const char*> pictures;
        double firstX;
        double itemWidth;
    };
    // The record and announcement sets have a picture for no selection; the main set uses
    // the neighbouring tab's picture as its reference instead.
    const Strip strips[] = {
        {"re.png", {"sleep_bt.png", "feed_bt.png", "diaper_bt.png", "grow_bt.png", "other_bt.png"}, 10, 60},
        {"RedEggBg.png", {"photo.png", "photo_01.png", "photo_02.png"}, 50.5, 73},
    };
    for (const auto& strip : strips) {
        auto none = loadPng(bundlePath(strip.none));
        ASSERT_TRUE(none) << strip.none;
        for (std::size_t selected = 0; selected < strip.pictures.size(); ++selected) {
            auto png = loadPng(bundlePath(strip.pictures[selected]));
            ASSERT_TRUE(png) << strip.pictures[selected];
            for (std::size_t tab = 0; tab < strip.pictures.size(); ++tab) {
                // Six points are left out on either side so that the edges between tabs do not
                // count. In the first strip, tab 2 starts at 10 + 2 * 60 + 6 = 136 and is sampled
                // 48 points wide.
                double x = strip.firstX + tab * strip.itemWidth + 6;
                double d = distance(average(png.get(), x, 6, strip.itemWidth - 12, 38, 1), average(none.get(), x, 6, strip.itemWidth - 12, 38, 1));
                // The gap between the limits is wide on purpose: a highlight must shift the
                // average clearly, while an unselected tab may differ only by a trace.
                if (tab == selected)
                    EXPECT_GT(d, 60) << strip.pictures[selected] << " does not highlight tab " << tab;
                else
                    EXPECT_LT(d, 2) << strip.pictures[selected] << " changes tab " << tab;
            }
        }
    }
    auto home = loadPng(bundlePath("Home_page.png"));
    auto tips = loadPng(bundlePath("reminder.png"));
    ASSERT_TRUE(home && tips);
    // These two pictures serve as each other's reference: the area from x 40 must differ between
    // them, and the one from x 166 must stay the same.
    EXPECT_GT(distance(average(home.get(), 40, 6, 51, 38, 1), average(tips.get(), 40, 6, 51, 38, 1)), 60);
    EXPECT_LT(distance(average(home.get(), 166, 6, 51, 38, 1), average(tips.get(), 166, 6, 51, 38, 1)), 2);
}

TEST(PictureBundle, PicturesDrawnOverThePhotoLeaveItVisible)
{
    // The red egg frame is drawn over the baby photo and the template lies above it: their
    // middles must be clear, their edges opaque.
    auto frame = loadPng(bundlePath("Kuang@2x.png"));
    ASSERT_TRUE(frame);
    // An average alpha of exactly 0 or 255 is possible only when every sampled pixel has that
    // value, so one stray pixel fails the check. The scale of 2 turns the points into pixels of
    // the @2x file.
    EXPECT_EQ(average(frame.get(), 40, 30, 50, 37, 2).a, 0);
    EXPECT_EQ(average(frame.get(), 0, 40, 4, 10, 2).a, 255);

    auto templ = loadPng(bundlePath("egg_bg.png"));
    ASSERT_TRUE(templ);
    EXPECT_EQ(average(templ.get(), 127, 100, 60, 80, 1).a, 0);
    EXPECT_EQ(average(templ.get(), 0, 0, 20, 20, 1).a, 255);
    EXPECT_EQ(average(templ.get(), 70, 300, 215, 60, 1).a, 255);
}

TEST(ContactSheet, RendersEveryPictureWithItsName)
{
    velnor::test::TempDir folder("velnor-sheet");
    auto path = folder.path() / "sheet.png";
    ContactSheet::Options options;
    options.columns = 10;
    options.cellWidth = 100;
    options.pictureHeight = 80;
    ASSERT_EQ(ContactSheet::write(appTable(), path, options), "");
    auto sheet = loadPng(path);
    ASSERT_TRUE(sheet);
    // Adding 9 rounds the division up: 101 pictures in ten columns need 11 rows.
    int rows = static_cast<int>((appTable().pictures().size() + 9) / 10);
    // The 16 and 34 repeat the margin and label height in ContactSheet.cpp and must change with
    // them. The width comes to 1176, with no factor for the sheet's scale, which is left at its
    // default.
    EXPECT_EQ(cairo_image_surface_get_width(sheet.get()), 16 + 10 * (100 + 16));
    EXPECT_EQ(cairo_image_surface_get_height(sheet.get()), 16 + rows * (80 + 34 + 16));

    // A filter that matches nothing must give a message before any file is created.
    options.filter = "no-such-picture";
    EXPECT_NE(ContactSheet::write(appTable(), folder.path() / "empty.png", options), "");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "empty.png"));
}

}
