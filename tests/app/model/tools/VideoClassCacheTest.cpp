/*
 * Tests the day-long cache of the video list on files in a temporary folder. A test saves a list
 * at a chosen time, sometimes adds thumbnails or damages a file, then asks for the entry of a
 * given day. Times are passed in, so the results do not depend on when the tests run.
 */
#include "app/model/tools/VideoClassCache.h"

#include "platform/base/Clock.h"
#include "platform/base/PropertyList.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

namespace {

class VideoCache : public ::testing::Test {
protected:
    VideoCache()
    {
        // Must come before a test converts a date, because the zone decides where one calendar day
        // ends.
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
    }

    velnor::test::TempDir folder;
    // Declared after folder: members are built in order, and the cache needs the folder's path.
    VideoClassCache cache { folder.path() };
    VideoList list { { "一", "二" }, { "http://h/1.jpg", "http://h/2.jpg" }, { "http://h/1.mp4", "http://h/2.mp4" } };
};

double at(int year, int month, int day, int hour = 12, int minute = 0)
{
    return platform::Clock::fromLocal(year, month, day, hour, minute);
}

}

TEST_F(VideoCache, TodayIsTheLocalCalendarDate)
{
    ASSERT_TRUE(cache.saveList(list, at(2025, 12, 29, 0, 5)));
    auto day = cache.today(at(2025, 12, 29, 23, 59));
    ASSERT_TRUE(day);
    EXPECT_EQ(day->list, list);
    EXPECT_TRUE(day->pngArray.empty());

    // 29 December 2025 and 2026 share their week-based year; a year later is not today.
    EXPECT_FALSE(cache.today(at(2026, 12, 29)));
    // Only 23 hours 55 minutes after the save, yet refused: the date counts, not the age.
    EXPECT_FALSE(cache.today(at(2025, 12, 30, 0, 0)));
}

TEST_F(VideoCache, ThumbnailsComeBackAndANewListStartsWithoutThem)
{
    const double now = at(2026, 6, 1);
    ASSERT_TRUE(cache.saveList(list, now));
    // Index 1 stands before index 0, so the comparison also shows that the saved order is kept.
    std::vector<VideoThumbnail> thumbnails { { "videoImg_1", { 0xff, 0xd8, 1 } }, { "videoImg_0", { 0xff, 0xd8, 2 } } };
    ASSERT_TRUE(cache.saveThumbnails(thumbnails));
    EXPECT_EQ(cache.today(now)->pngArray, thumbnails);

    // The old thumbnails belong to the old rows.
    ASSERT_TRUE(cache.saveList(list, now + 3600));
    // The second save is an hour after noon on the same day, so the thumbnails vanish because of
    // the new list and not because of a date change.
    EXPECT_TRUE(cache.today(now)->pngArray.empty());
}

TEST_F(VideoCache, ABrokenCacheCountsAsNone)
{
    const double now = at(2026, 6, 1);
    struct Case {
        const char* file;
        std::string content; // empty: the file is removed
    };
    // A valid property list with one string, so it parses but does not fit a list of two rows.
    const std::string shorter = *platform::PropertyList(platform::PropertyList::Array { platform::PropertyList("一") }).serialize();
    for (const Case& c : { Case { VideoClassCache::titlesFile, shorter }, Case { VideoClassCache::videoURLFile, "" },
             Case { VideoClassCache::imgURLFile, "<plist><array><string>x" }, Case { VideoClassCache::upDateTimeFile, "" },
             Case { VideoClassCache::upDateTimeFile, shorter }, Case { VideoClassCache::pngsFile, shorter },
             Case { VideoClassCache::pngsFile, "not a plist" } }) {
        // Every case starts from a fresh, readable cache, so a refusal comes from this case's
        // damage and not from the one before.
        ASSERT_TRUE(cache.saveList(list, now));
        ASSERT_TRUE(cache.today(now));
        if (c.content.empty())
            std::filesystem::remove(folder.path() / c.file);
        else
            std::ofstream(folder.path() / c.file, std::ios::trunc) << c.content;
        EXPECT_FALSE(cache.today(now)) << c.file << ": " << c.content;
    }

    // A thumbnail file that was never written is only no thumbnails.
    ASSERT_TRUE(cache.saveList(list, now));
    std::filesystem::remove(folder.path() / VideoClassCache::pngsFile);
    ASSERT_TRUE(cache.today(now));
    EXPECT_TRUE(cache.today(now)->pngArray.empty());
}
