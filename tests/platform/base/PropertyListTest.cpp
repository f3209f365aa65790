/*
 * Tests XML property lists in both directions. A tree of mixed values must survive being written
 * and read, malformed text must parse to nothing, and a value XML cannot hold must be refused
 * without touching the file already there. The sample tree is built from values that a careless
 * writer or reader would alter.
 */
#include "platform/base/PropertyList.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;

namespace {

PropertyList sample()
{
    PropertyList root;
    // The markup characters need escaping, and so does the carriage return: an XML parser turns a
    // literal one into a line feed.
    root.set("eggText", "宝宝 <出生> & \"快乐\"\n第二行\r");
    // The magnitude is 2^53 + 1, which a double cannot hold, so a detour through floating point
    // would give -9007199254740992 and fail the comparison.
    root.set("count", std::int64_t(-9007199254740993));
    // Has no exact binary form; equality after reading requires enough digits in the file, up to
    // 17 for a double.
    root.set("ratio", 0.1);
    root.set("on", true);
    root.set("off", false);
    root.set("when", PropertyList::Date { 1307692800 });
    root.set("bytes", PropertyList::Data { 0, 1, 2, 0xFF, '<', '&' });
    root.set("empty", "");
    // Mixes element types and includes an empty array and a default-constructed value, which must
    // keep their places in the list.
    root.set("list", PropertyList::Array { PropertyList("a"), PropertyList(std::int64_t(2)), PropertyList(PropertyList::Array {}), PropertyList() });
    return root;
}

}

TEST(PropertyList, EveryTypeRoundTripsThroughAFile)
{
    velnor::test::TempDir dir;
    auto file = dir.path() / "values.plist";
    PropertyList original = sample();
    ASSERT_TRUE(original.write(file));

    auto loaded = PropertyList::read(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, original);
    EXPECT_EQ(loaded->find("eggText")->stringValue(), "宝宝 <出生> & \"快乐\"\n第二行\r");
    EXPECT_EQ(loaded->find("count")->integerValue(), -9007199254740993);
    EXPECT_EQ(loaded->find("when")->dateValue()->secondsSince1970, 1307692800);
    // No temporary file is left beside the written one, and the file is the owner's alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(PropertyList, BadInputGivesNothing)
{
    // Well-formed XML is not enough to be accepted: 99999999999999999999 is above the 64-bit
    // maximum of 9223372036854775807, and there is no month 13.
    const char* inputs[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key></dict></plist>",                          // key without value
        "<plist><dict><string>a</string><string>b</string></dict></plist>",  // value where a key belongs
        "<plist><integer>12x</integer></plist>",
        "<plist><integer>99999999999999999999</integer></plist>",
        "<plist><real>one</real></plist>",
        "<plist><date>2011-13-01T00:00:00Z</date></plist>",
        "<plist><data>@@@@</data></plist>",
        "<plist><unknown/></plist>",
        "<plist><string>a</string><string>b</string></plist>",              // two roots
        "<other><string>a</string></other>",
        "<plist><string>cut",
        "<plist><array><string>a</string>stray text</array></plist>",
        "<plist><string>&undeclared;</string></plist>",
        // Entities that would expand without bound are refused, not expanded.
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><plist><string>&c;</string></plist>",
    };
    for (const char* input : inputs)
        EXPECT_FALSE(PropertyList::parse(input)) << input;

    // The arrays are never closed, so the text is malformed as well; the 10000 levels check that
    // parsing returns instead of running out of stack.
    std::string deep = "<plist>";
    for (int i = 0; i < 10000; ++i)
        deep += "<array>";
    EXPECT_FALSE(PropertyList::parse(deep));
}

TEST(PropertyList, ValueXmlCannotCarryIsRefusedAndTheOldFileKept)
{
    velnor::test::TempDir dir;
    auto file = dir.path() / "values.plist";
    ASSERT_TRUE(PropertyList(PropertyList::Dictionary { { "a", PropertyList("kept") } }).write(file));

    PropertyList bad;
    // XML 1.0 forbids this character even as a numeric reference, so escaping cannot rescue it.
    bad.set("a", std::string("bell \x07"));
    EXPECT_FALSE(bad.serialize());
    EXPECT_FALSE(bad.write(file));
    // 0xC3 opens a two-byte UTF-8 sequence, but the parenthesis is not a continuation byte.
    bad.set("a", std::string("\xC3("));
    EXPECT_FALSE(bad.write(file));

    EXPECT_EQ(PropertyList::read(file)->find("a")->stringValue(), "kept");
}
