#include "app/screens/account/FirstLoginDownload.h"

#include <gtest/gtest.h>

TEST(FirstLoginDownload, TheRestoreLineSaysHowFarTheRecordsAre)
{
    struct Case {
        std::int64_t received;
        std::int64_t expected;
        const char* text;
    };
    const Case cases[] = {
        { 0, 1000, "正在取回记录… 0%" },
        { 455, 1000, "正在取回记录… 45%" },
        { 1000, 1000, "正在取回记录… 100%" },
        // A server that said less than it sent is never shown beyond the whole.
        { 1200, 1000, "正在取回记录… 100%" },
        { 3 * 1024 * 1024 / 2, -1, "正在取回记录… 已收到 1.5 MB" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstLoginDownload::progressText(c.received, c.expected), c.text) << c.received << " of " << c.expected;
}
