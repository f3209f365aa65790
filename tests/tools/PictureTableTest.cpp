/*
 * Feeds small tables, written as text, to the parser and the generator and checks the fields,
 * messages and files that result. Faults fall into two groups: a malformed line is refused by
 * parse, while an unknown look, style, icon or colour parses well and is refused by the generator.
 * Either way the outcome is all or nothing, with no pictures kept or no files written. The last
 * two tests cover caption legibility, first on made-up buttons and then on the app's own table.
 */
#include "tools/pictures/PictureGenerator.h"
#include "tools/pictures/PictureTable.h"

#include "tests/support/TempHome.h"

#include <cairo.h>

#include <gtest/gtest.h>

using velnor::pictures::PictureGenerator;
using velnor::pictures::PictureTable;

namespace {

const std::string kHeader = "name\twidth\theight\tlook\tcaptions\tdetails\tnotes\n";

TEST(PictureTable, ReadsCaptionsWithPlacesAndStylesAndTheDetails)
{
    // A caption is text, then an optional "@x,y,w,h", then an optional "#style", with "|" between
    // captions. The comment line, the blank line, the spaces around "|" and the carriage return at
    // the end must not show up in any field.
    auto table = PictureTable::parse(kHeader +
                                     "# a comment line\n"
                                     "\n"
                                     "form.png\t320\t367\tbackground\t邮箱@34,120,64,36 | 登录@0,44,320,34#title | 提示\tboxes=1,2,3,4;tint=#f29cb5\tfor the login panel\r\n");
    ASSERT_TRUE(table.ok()) << table.error();
    ASSERT_EQ(table.pictures().size(), 1u);
    const auto& spec = table.pictures()[0];
    EXPECT_EQ(spec.name, "form.png");
    EXPECT_EQ(spec.width, 320);
    EXPECT_EQ(spec.height, 367);
    ASSERT_EQ(spec.captions.size(), 3u);
    EXPECT_EQ(spec.captions[0].text, "邮箱");
    ASSERT_TRUE(spec.captions[0].rect);
    EXPECT_EQ(spec.captions[0].rect->x, 34);
    EXPECT_EQ(spec.captions[0].rect->h, 36);
    EXPECT_EQ(spec.captions[0].style, "");
    EXPECT_EQ(spec.captions[1].style, "title");
    // A caption without "@" has no rectangle, rather than one of zero size.
    EXPECT_FALSE(spec.captions[2].rect);
    EXPECT_EQ(spec.detail("boxes"), "1,2,3,4");
    EXPECT_EQ(spec.detail("tint"), "#f29cb5");
    EXPECT_EQ(spec.notes, "for the login panel");
}

TEST(PictureTable, RefusesABadLineAndNamesIt)
{
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"a.png\t10\n", "expected 5 to 7"},
        {"a.png\tten\t10\tbutton\t\n", "width \"ten\""},
        {"a.png\t10\t0\tbutton\t\n", "height \"0\""},
        {"a.png\t10\t99999\tbutton\t\n", "height \"99999\""},
        {"a.gif\t10\t10\tbutton\t\n", "not a plain picture file name"},
        {"../evil.png\t10\t10\tbutton\t\n", "not a plain picture file name"},
        {"sub/a.png\t10\t10\tbutton\t\n", "not a plain picture file name"},
        {"a.png\t10\t10\t\t\n", "has no look"},
        {"a.png\t10\t10\tbutton\t确定@1,2,3\n", "caption \"确定@1,2,3\""},
        {"a.png\t10\t10\tbutton\t确定@1,2,-3,4\n", "caption"},
        {"a.png\t10\t10\tbutton\t\ttint\n", "detail \"tint\""},
        {"ok.png\t10\t10\tbutton\t\n", "listed twice"},
    };
    for (const auto& c : cases) {
        auto table = PictureTable::parse(kHeader + "ok.png\t1\t1\tbutton\t\n" + c.line);
        EXPECT_FALSE(table.ok()) << c.line;
        EXPECT_NE(table.error().find("images.tsv line 3"), std::string::npos) << table.error();
        EXPECT_NE(table.error().find(c.expected), std::string::npos) << table.error();
        // The good row before the bad one must be dropped too.
        EXPECT_TRUE(table.pictures().empty()) << c.line;
    }
}

TEST(PictureTable, RefusesATableWithoutItsHeader)
{
    EXPECT_FALSE(PictureTable::parse("").ok());
    // A valid picture row does not stand in for the header.
    EXPECT_FALSE(PictureTable::parse("a.png\t1\t1\tbutton\t\n").ok());
    EXPECT_FALSE(PictureTable::load("/nonexistent/images.tsv").ok());
}

TEST(PictureGenerator, ATableItCannotDrawWritesNothing)
{
    velnor::test::TempDir folder("velnor-pictures");
    struct Case {
        const char* line;
        const char* expected;
    };
    // These lines are well formed, so the parser accepts them; what they name is looked up only by
    // the generator.
    const Case cases[] = {
        {"b.png\t10\t10\tsparkly\t\n", "unknown look \"sparkly\""},
        {"b.png\t10\t10\tbutton\t确定#shouting\n", "unknown caption style"},
        {"b.png\t10\t10\tbackground\t\ticons=unicorn@1,1,5,5\n", "unknown icon \"unicorn\""},
        {"b.png\t10\t10\tswatch\t\tcolor=yellow\n", "not #rrggbb"},
    };
    for (const auto& c : cases) {
        // "a.png" can be drawn and comes first, so its absence afterwards shows that the whole
        // table is checked before anything is written.
        auto table = PictureTable::parse(kHeader + "a.png\t10\t10\tbutton\t确定\n" + c.line);
        ASSERT_TRUE(table.ok()) << table.error();
        auto result = PictureGenerator::generate(table, folder.path());
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
        EXPECT_EQ(result.written, 0);
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "a.png"));
    }
}

}

namespace {

TEST(PictureGenerator, ReportsACaptionThatHasToShrinkPastLegibility)
{
    velnor::test::TempDir folder("velnor-pictures");
    // Both buttons are 44 by 24; two characters fit, fourteen do not. The crowded one gives a
    // warning, and the run still succeeds.
    auto table = PictureTable::parse(kHeader +
                                     "fits.png\t44\t24\tnavbutton\t返回\n"
                                     "crammed.png\t44\t24\tnavbutton\t请在这里输入您的全部个人资料\n");
    ASSERT_TRUE(table.ok()) << table.error();
    auto result = PictureGenerator::generate(table, folder.path());
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.warnings.size(), 1u);
    // rfind from position 0 tests whether the warning starts with the picture's name.
    EXPECT_EQ(result.warnings[0].rfind("crammed.png: ", 0), 0u) << result.warnings[0];
}

TEST(PictureGenerator, EveryCaptionOfTheAppStaysLegible)
{
    auto table = PictureTable::load(std::filesystem::path(VELNOR_SOURCE_DIR) / "resources/images.tsv");
    ASSERT_TRUE(table.ok()) << table.error();
    for (const auto& spec : table.pictures()) {
        velnor::pictures::PicturePainter::Report report;
        // Only the report is wanted, but render hands over a surface that has to be released.
        cairo_surface_destroy(PictureGenerator::render(spec, 1, &report));
        // With no text named in the report there is no size to compare.
        if (!report.smallestText.empty()) {
            EXPECT_GE(report.smallestTextSize, PictureGenerator::kSmallestLegibleText) << spec.name << ": \"" << report.smallestText << "\"";
        }
    }
}

}
