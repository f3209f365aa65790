/*
 * Checks the estimate of the next feeding, the time of its reminder, and the live timers of
 * feedings and sleeps. An estimate is made from past feeding times and then goes to NextFeed::text
 * for the wording or to reminderAt for the alarm. The tests pass each moment in, so nothing waits
 * for real time to pass.
 */
#include "app/model/records/LiveTimer.h"
#include "app/model/records/NextFeed.h"

#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

class QuickLogRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In this POSIX form the sign is reversed: CST-8 is eight hours ahead of UTC. Without the
        // fixed zone, at() and the clock times in the texts would follow the machine's own; tzset
        // makes the C library take the new value.
        setenv("TZ", "CST-8", 1);
        tzset();
    }
    static double at(int day, int hour, int minute) { return platform::Clock::fromLocal(2027, 1, day, hour, minute); }
};

// Feedings at 02:00, 05:10, 08:00, 11:20 and 14:00: intervals 190, 170, 200 and 160 minutes,
// whose median is (170 + 190) / 2 = 180: the next one about 17:00.
TEST_F(QuickLogRules, TheNextFeedIsTheLatestPlusTheMedianInterval)
{
    // Out of order on purpose: the intervals are right only if the times are sorted first.
    const std::vector<double> day { at(4, 11, 20), at(4, 2, 0), at(4, 8, 0), at(4, 14, 0), at(4, 5, 10) };
    auto estimate = NextFeed::estimate(day, at(4, 15, 0));
    ASSERT_TRUE(estimate);
    EXPECT_EQ(estimate->at, at(4, 17, 0));
    EXPECT_EQ(estimate->feedings, 5);
    EXPECT_EQ(NextFeed::text(*estimate, at(4, 15, 0)), "下次喂奶约 17:00 · 根据最近5次");
    EXPECT_EQ(NextFeed::text(*estimate, at(4, 17, 1)), "下次喂奶约 17:00（已过） · 根据最近5次");

    // An odd number of intervals takes the middle one; older than 24 hours and later than now
    // do not count.
    estimate = NextFeed::estimate({ at(3, 14, 59), at(4, 8, 0), at(4, 11, 20), at(4, 14, 0), at(4, 16, 0) }, at(4, 15, 0));
    // 14:59 the day before is 24 hours and one minute back, and 16:00 is still to come. The three
    // left are 200 and 160 minutes apart, which averages to 180.
    ASSERT_TRUE(estimate);
    EXPECT_EQ(estimate->feedings, 3);
    EXPECT_EQ(estimate->at, at(4, 14, 0) + 180 * 60);

    EXPECT_FALSE(NextFeed::estimate({ at(4, 8, 0), at(4, 11, 0) }, at(4, 15, 0))) << "two feedings give no estimate";
    EXPECT_FALSE(NextFeed::estimate({}, at(4, 15, 0)));
}

TEST_F(QuickLogRules, TheReminderKeepsOutOfQuietHoursAndThePast)
{
    // Minutes of the day, start then end. This range wraps over midnight, so a time is quiet from
    // 22:00 on or before 07:00.
    const NextFeed::QuietHours night { 22 * 60, 7 * 60 };
    EXPECT_EQ(NextFeed::reminderAt({ at(4, 17, 0), 5 }, night, at(4, 15, 0)), at(4, 17, 0));
    EXPECT_FALSE(NextFeed::reminderAt({ at(4, 23, 30), 5 }, night, at(4, 15, 0)));
    EXPECT_FALSE(NextFeed::reminderAt({ at(5, 6, 59), 5 }, night, at(4, 15, 0)));
    // The end is exclusive: 06:59 is still quiet, 07:00 rings.
    EXPECT_EQ(NextFeed::reminderAt({ at(5, 7, 0), 5 }, night, at(4, 15, 0)), at(5, 7, 0));
    EXPECT_FALSE(NextFeed::reminderAt({ at(4, 14, 0), 5 }, night, at(4, 15, 0))) << "an estimate already past rings no more";
    // A range that does not wrap. Now is 12:00, so both estimates lie ahead and the quiet hours
    // alone decide.
    const NextFeed::QuietHours afternoon { 13 * 60, 15 * 60 };
    EXPECT_FALSE(NextFeed::reminderAt({ at(4, 14, 0), 5 }, afternoon, at(4, 12, 0)));
    EXPECT_TRUE(NextFeed::reminderAt({ at(4, 23, 0), 5 }, afternoon, at(4, 12, 0)));
    EXPECT_TRUE(NextFeed::reminderAt({ at(4, 23, 0), 5 }, { 0, 0 }, at(4, 12, 0))) << "equal ends are no quiet hours";
}

TEST_F(QuickLogRules, AFeedingTimerCountsEachSideAndLeavesPausesOut)
{
    const double t0 = at(4, 9, 0);
    LiveTimer timer = LiveTimer::feeding(LiveTimer::left, t0);
    timer.switchSide(LiveTimer::right, t0 + 12 * 60);
    EXPECT_EQ(timer.foodType(t0 + 20 * 60), "左侧12分钟 右侧8分钟");
    timer.pause(t0 + 20 * 60);
    EXPECT_EQ(timer.counted(t0 + 60 * 60), 20 * 60) << "a pause does not count";
    // The 40 paused minutes go to neither side: left continues from 12 and reaches 15 after three
    // more, right stays at 8.
    timer.switchSide(LiveTimer::left, t0 + 60 * 60); // resumes on the other side
    EXPECT_FALSE(timer.isPaused());
    EXPECT_EQ(timer.foodType(t0 + 63 * 60), "左侧15分钟 右侧8分钟");

    // A side tried for a moment is left out; the one running shows even at 0.
    LiveTimer quick = LiveTimer::feeding(LiveTimer::left, t0);
    quick.switchSide(LiveTimer::bottle, t0 + 10);
    EXPECT_EQ(quick.foodType(t0 + 10), "奶瓶0分钟");

    // Its stored form reads back the same, and a damaged one does not read.
    EXPECT_EQ(LiveTimer::fromRow(timer.row()), timer);
    auto row = timer.row();
    // An amount that is no number makes the whole row unreadable; it is not taken as 0.
    row.parts = "左侧=abc";
    EXPECT_FALSE(LiveTimer::fromRow(row));
    row.kind = 4;
    EXPECT_FALSE(LiveTimer::fromRow(row));
}

TEST_F(QuickLogRules, ASleepNotesItsWakingsAndTheTilesTellDurations)
{
    LiveTimer sleep = LiveTimer::sleep(at(3, 22, 10));
    EXPECT_EQ(sleep.wakingsRemark(), "");
    sleep.addWaking(at(4, 2, 10));
    sleep.addWaking(at(4, 4, 30));
    EXPECT_EQ(sleep.wakingsRemark(), "夜醒2次 02:10 04:30");
    EXPECT_EQ(LiveTimer::fromRow(sleep.row()), sleep);
    // Seconds are cut off, not rounded, and the hour part appears only from one hour on.
    EXPECT_EQ(LiveTimer::durationText(65 * 60 + 59), "1小时05分");
    EXPECT_EQ(LiveTimer::durationText(12 * 60), "12分");
}

}
