/*
 * Checks text measuring against width, line and height limits, and the cache that hands out
 * finished layouts. Bounds are expressed in measured line heights with some slack, so they do not
 * hang on the exact metrics of the installed font. The cache test works in frames: lookups happen
 * between beginFrame and endFrame, and layouts that go unused over several frames are dropped.
 */
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextLayoutCache.h"

#include <gtest/gtest.h>

namespace {

using platform::Font;
using platform::LineBreak;
using platform::TextLayout;
using platform::TextLayoutCache;
using platform::TextSpec;

// A zero for width, lines or heightLimit is used below to mean that no such limit applies.
TextSpec spec(std::string text, double width, int lines, LineBreak lineBreak = LineBreak::WordWrap, double heightLimit = 0)
{
    TextSpec s { std::move(text), Font::boldSystemFont(13) };
    s.width = width;
    s.maxLines = lines;
    s.lineBreak = lineBreak;
    s.heightLimit = heightLimit;
    return s;
}

TEST(TextLayout, MeasuresWithinTheWidthAndHeightLimits)
{
    // Offers no space to break at, so only clipping can keep it within its width.
    const std::string page(400, 'x');
    std::string chinese;
    for (int i = 0; i < 120; ++i)
        chinese += "孕";
    double oneLine = TextLayout::measure(spec("孕", 0, 1)).height;
    // The bounds below are multiples of this height; near zero they would prove little.
    ASSERT_GT(oneLine, 10);
    struct Case {
        const char* what;
        TextSpec spec;
        double maxWidth;
        double minHeight;
        double maxHeight;
    };
    // A Chinese glyph is about as wide as the font size, so 120 of them at 13 take about 1560.
    // With 18 to a line of 245 that makes seven lines, and the lower bound of five leaves room for
    // other fonts.
    const Case cases[] = {
        { "Chinese wraps at the width", spec(chinese, 245, 0), 245, oneLine * 5, 2000 },
        { "a height limit caps the measure", spec(chinese, 245, 0, LineBreak::WordWrap, 40), 245, 39, 40 },
        { "two lines at most", spec(chinese, 245, 2, LineBreak::TruncateTail), 245, oneLine * 1.9, oneLine * 2.1 },
        { "one line ellipsized to the width", spec(chinese, 100, 1, LineBreak::TruncateTail), 100, oneLine * 0.9, oneLine * 1.1 },
        { "a line break ends one-line text", spec("第一行\n第二行", 200, 1, LineBreak::TruncateTail), 200, oneLine * 0.9, oneLine * 1.1 },
        { "a clipped line keeps to its width", spec(page, 50, 1, LineBreak::Clip), 50, oneLine * 0.9, oneLine * 1.1 },
        { "explicit breaks count toward the line limit", spec("一\n二\n三\n四", 200, 2, LineBreak::WordWrap), 200, oneLine * 1.9, oneLine * 2.1 },
    };
    for (const auto& c : cases) {
        auto size = TextLayout::measure(c.spec);
        EXPECT_LE(size.width, c.maxWidth) << c.what;
        EXPECT_GE(size.height, c.minHeight) << c.what;
        EXPECT_LE(size.height, c.maxHeight) << c.what;
    }
    // 120 glyphs cannot fit on one line of 100, while the two in the next check need only about
    // 26.
    EXPECT_TRUE(TextLayout::create(spec(chinese, 100, 1, LineBreak::TruncateTail))->isTruncated());
    EXPECT_FALSE(TextLayout::create(spec("孕期", 100, 1, LineBreak::TruncateTail))->isTruncated());
    // Bytes that are not UTF-8 are shown as replacement characters rather than refused.
    EXPECT_GT(TextLayout::measure(spec("\xff\xfe ok", 0, 1)).width, 0);
}

TEST(TextLayout, TheCacheReusesLayoutsAndDropsIdleOnes)
{
    TextLayoutCache cache(100, 2);
    auto s = spec("宝宝记录", 0, 1);
    cache.beginFrame();
    auto first = cache.layout(s);
    EXPECT_EQ(cache.layout(s), first);
    cache.endFrame();
    // The first lookup had to build the layout; only the second counts as a hit.
    EXPECT_EQ(cache.hits(), 1u);
    // A different width or font is another layout.
    auto wider = s;
    wider.width = 120;
    EXPECT_NE(cache.layout(wider), first);
    // These frames ask only for the wider layout, so the first one goes idle and is dropped,
    // leaving a single entry.
    for (int i = 0; i < 4; ++i) {
        cache.beginFrame();
        cache.layout(wider);
        cache.endFrame();
    }
    EXPECT_EQ(cache.size(), 1u);
}

}
