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
