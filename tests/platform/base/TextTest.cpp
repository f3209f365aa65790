#include "platform/base/Text.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Text, LengthAndCutCountCodePointsAndNeverSplitOne)
{
    EXPECT_EQ(text::length("abc"), 3u);
    EXPECT_EQ(text::length("宝宝睡觉"), 4u);
    EXPECT_EQ(text::cut("宝宝睡觉了", 3), "宝宝睡");
    EXPECT_EQ(text::cut("ab", 5), "ab");
    EXPECT_EQ(text::substring("a宝b贝c", 1, 3), "宝b贝");
    // A truncated sequence counts as one and is kept whole by a cut.
    EXPECT_EQ(text::length(std::string("a\xE5\xAE", 3)), 3u);
    EXPECT_FALSE(text::isValidUtf8(std::string("a\xE5\xAE", 3)));
    EXPECT_TRUE(text::isValidUtf8("宝宝"));
    EXPECT_FALSE(text::isValidUtf8("\xC0\xAF"));
}

// A character of several code points is kept whole or left out whole by a cut.
TEST(Text, ACutNeverEndsInsideACharacterOfSeveralCodePoints)
{
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // man, joiner, woman, joiner, girl
    const std::string flag = "\U0001F1E8\U0001F1F3";                         // two regional indicators
    const std::string heart = "\u2764\uFE0F";                                 // with its variation selector
    const std::string waving = "\U0001F44B\U0001F3FD";                        // with a skin tone
    const std::string acute = "e\u0301";                                      // a combining mark
    const std::string keycap = "1\uFE0F\u20E3";
    const std::string rainbow = "\U0001F3F3\uFE0F\u200D\U0001F308";
    const struct {
        std::string text;
        std::size_t count;
        std::string kept;
    } cases[] = {
        { "x" + family + family, 10, "x" + family },
        { "x" + family + family, 5, "x" },
        { "x" + family + family, 11, "x" + family + family },
        { flag + flag + flag, 3, flag },
        { flag + flag + flag, 4, flag + flag },
        { "a" + heart, 2, "a" }, { waving + "b", 2, waving }, { waving + "b", 1, "" },
        { acute + acute, 3, acute }, { keycap, 2, "" }, { rainbow, 3, "" }, { rainbow + "z", 5, rainbow + "z" },
        // A joiner joins pictographs only; a letter after it starts a character of its own.
        { "a\u200D" "b", 2, "a\u200D" }, { "宝宝睡觉了", 3, "宝宝睡" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::cut(c.text, c.count), c.kept) << c.text << " cut at " << c.count;

    EXPECT_EQ(text::characterLength("x" + family, 1), family.size());
    EXPECT_EQ(text::characterLength("\r\nb", 0), 2u);
    EXPECT_EQ(text::characterLength("ab", 2), 0u);
    EXPECT_EQ(text::characterLength(std::string("\xE5\xAE", 2), 0), 1u);
}
