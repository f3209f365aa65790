/*
 * Checks the overlay's help card and its note without opening a window. The card's geometry comes
 * from static functions, while menuKeyAt answers only while the help is shown, so the first test
 * toggles it on and off around its probes. The note is checked by drawing into an image and
 * looking for pixels that changed.
 */
#include "platform/host/HostOverlay.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::host::HostOverlay;

TEST(HostOverlay, TheHelpCardsEventLinesAreAMenuOfTheFunctionKeys)
{
    HostOverlay overlay;
    platform::Rect card = HostOverlay::helpCard();
    EXPECT_FALSE(overlay.menuKeyAt(card.center()));
    overlay.toggleHelp();
    // Down the middle of the card, each menu line once, in the keys' order.
    std::vector<int> keys;
    // Steps of 2 points hit a line several times, so a key equal to the last one recorded is
    // skipped. A key met again after another would still be added and fail the comparison.
    for (double y = card.y; y < card.maxY(); y += 2)
        if (auto key = overlay.menuKeyAt({ card.center().x, y }); key && (keys.empty() || keys.back() != *key))
            keys.push_back(*key);
    EXPECT_EQ(keys, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_FALSE(overlay.menuKeyAt({ card.center().x, card.maxY() + 5 }));
    overlay.hideHelp();
    EXPECT_FALSE(overlay.menuKeyAt(card.center()));
}

TEST(HostOverlay, EveryHelpLineFitsItsBoxInsideTheCard)
{
    const platform::Rect card = HostOverlay::helpCard();
    for (const auto& line : HostOverlay::helpLines()) {
        SCOPED_TRACE(line.text.text);
        platform::TextSpec unbounded = line.text;
        // Width 0 lifts the limit, so measure gives the text's natural width to hold against the
        // width the line really has.
        unbounded.width = 0;
        const platform::Size size = platform::TextLayout::measure(unbounded);
        EXPECT_LE(size.width, line.text.width) << "the line would be cut";
        EXPECT_LE(size.height, line.box.height);
        EXPECT_GE(line.box.y, card.y);
        EXPECT_LE(line.box.maxY(), card.maxY());
    }
}

TEST(HostOverlay, ANoteIsDrawnInTheStatusBarOnlyAndUntilItsTime)
{
    auto frame = platform::Image::create(640, 960, 2);
    // White frame and new overlay on every call, so the result depends on the time alone.
    auto changedRows = [&](double now) {
        platform::Canvas(*frame).fillRect({ 0, 0, 320, 480 }, platform::Color::white());
        HostOverlay overlay;
        overlay.note("按 F1 或右键查看帮助和平台事件菜单", 10);
        overlay.draw(*frame, now);
        std::vector<int> rows;
        for (int y = 0; y < frame->pixelHeight(); ++y)
            for (int x = 0; x < frame->pixelWidth(); ++x)
                if (frame->pixel(x, y) != 0xFFFFFFFFu) {
                    // One changed pixel is enough for a row; rows come in ascending order, so
                    // front and back are the topmost and lowest.
                    rows.push_back(y);
                    break;
                }
        return rows;
    };
    auto rows = changedRows(5);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), 0);
    EXPECT_LT(rows.back(), 40) << "the note left the 20-point status bar";
    // The end time itself is already too late: a note until 10 shows at 5 and is gone at 10.
    EXPECT_TRUE(changedRows(10).empty());
}

}
