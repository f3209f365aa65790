/*
 * These tests use the quick log as a parent would: tapping tiles starts timers or writes entries,
 * the host's clock is advanced, and the app's own tables are compared with what the screen shows.
 * With a backend the entries are uploaded by workers, which must be joined before flags are read,
 * and the server is stopped before its rows are read. Other tests cover undo, the forecast of the
 * next feed with its reminder, and the way into the quick log from the record home. The last one
 * runs the app as a separate process and kills it while a timer runs.
 */
#include "tests/app/screens/records/RecordScreenHarness.h"

#include "app/screens/quicklog/FeedReminderAlarm.h"
#include "app/screens/quicklog/QuickLog.h"
#include "app/screens/shell/HViewViewController.h"

#include "platform/base/Calendar.h"
#include "platform/base/Workers.h"
#include "platform/ui/Label.h"

#include "tests/support/BackendProcess.h"
#include "tests/support/BackendRows.h"
#include "tests/support/TempHome.h"
#include "tests/support/VelnorProcess.h"

using velnor::test::BackendProcess;
using velnor::test::RecordScreenHarness;

namespace {

using Rows = std::vector<std::vector<std::string>>;

class QuickLogScreen : public RecordScreenHarness {
protected:
    // Times are local and in 2026, the year launchAt also uses, so results can be compared with
    // the host's clock.
    static double at(int month, int day, int hour, int minute) { return platform::calendar::toEpoch({ 2026, month, day, hour, minute }); }

    // A full profile whose e-mail has an account on the backend, launched at a local time.
    void launchAt(int month, int day, int hour, int minute, BackendProcess* backend = nullptr)
    {
        // The account and the server bases must be in place before the launch. Without a backend
        // no server is set here, and entries stay unsent.
        if (backend) {
            ASSERT_EQ(backend->registerAccount("mama@example.cn", "secret-1", "mama"), 1);
            useServers(backend->accountBase(), backend->dataBase());
        }
        storeProfile(4);
        sql("UPDATE User SET bNickname = '小宝', bSex = 'F', bBirthday = '2026-11-28';");
        Track_SqliteObject::mySql().Init();
        launchOn(2026, month, day, hour, minute);
    }

    std::shared_ptr<QuickLog> openQuickLog()
    {
        // EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value; the tests check the returned pointer themselves.
        EXPECT_TRUE(host().tapText(QuickLog::title));
        EXPECT_EQ(host().top().top, "QuickLog");
        return visible<QuickLog>();
    }

    void tap(const std::string& text) { ASSERT_TRUE(host().tapText(text)) << text; }
    // Uploads run on workers, not on the host's clock, so advancing the time does not finish them.
    // Joining them comes before any look at a flag or at the server's rows.
    static void waitForUploads() { ASSERT_TRUE(platform::Workers::joinAll(60)); }
};

TEST_F(QuickLogScreen, AFeedingTimerOnBothSidesIsOneUploadedFeeding)
{
    BackendProcess backend;
    launchAt(12, 18, 9, 0, &backend);
    auto log = openQuickLog();
    ASSERT_TRUE(log);
    EXPECT_FALSE(log->isNight());
    tap("左侧");
    host().advance(12 * 60);
    // The tick brings the tile's text up to the advanced clock before it is read.
    log->tick();
    EXPECT_EQ(log->tileText(0), "喂奶\n喂奶中 12分\n左侧");
    // Changing sides ends the left side's 12 minutes and begins the right side within the same
    // feeding, so stopping writes one row and not two.
    tap("右侧");
    host().advance(8 * 60);
    tap("停止");
    EXPECT_EQ(log->undoText(), "已记录喂奶：左侧12分钟 右侧8分钟");
    waitForUploads();
    // The row carries the start, 09:00, not the stop at 09:20. Action A marks an added entry, and
    // flag 1 shows that the upload went through.
    EXPECT_EQ(rows("SELECT Date, Time, Volume, FoodType, Content, Action, flag FROM feeding"),
        (Rows { { today, "09:00", "", "左侧12分钟 右侧8分钟", "", "A", "1" } }));
    // A running timer is a row in LiveTimers, so stopping it must also take that row away.
    EXPECT_EQ(rows("SELECT count(*) FROM LiveTimers"), (Rows { { "0" } }));
    backend.stop();
    EXPECT_EQ(velnor::test::backendRows(backend.dataDir(), "SELECT date, time, food_type, action FROM activity WHERE kind = 'F'"),
        (Rows { { today, "09:00", "左侧12分钟 右侧8分钟", "A" } }));

    // The tile counts from the feeding's start and names the side it ended on.
    log->reload();
    EXPECT_EQ(log->tileText(0), "喂奶\n20分前\n右侧");
    tap("返回");
    EXPECT_EQ(host().top().top, "HViewViewController");
}

// 22:10 to 06:55 the next day: two pieces, shown as one entry on both days; an edit of its end
// and its deletion reach every piece, and the server gets each deletion.
TEST_F(QuickLogScreen, ANightsSleepIsOneEntryOnBothDaysAndEditsAndDeletesEveryPiece)
{
    BackendProcess backend;
    launchAt(12, 17, 22, 10, &backend);
    auto log = openQuickLog();
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->isNight()) << "the night look at 22:10";
    tap("开始睡觉");
    // 22:10 and 2 hours 20 minutes make 00:30, the time of the waking; another 6 hours 25 minutes
    // end the sleep at 06:55, 8 hours 45 minutes after it began.
    host().advance(2 * 3600 + 20 * 60);
    tap("夜醒");
    host().advance(6 * 3600 + 25 * 60);
    log->tick();
    EXPECT_EQ(log->tileText(2), "睡眠\n已睡 8小时45分");
    tap("醒了");
    waitForUploads();
    // The sleep is cut at midnight: the first piece ends at 23:59 and the second starts at 00:00.
    // Both carry the note about the waking, though it fell on the second day.
    EXPECT_EQ(rows("SELECT Date, StartTime, EndTime, Content, flag FROM Sleeping ORDER BY Date"),
        (Rows { { "2026-12-17", "22:10", "23:59", "夜醒1次 00:30", "1" }, { "2026-12-18", "00:00", "06:55", "夜醒1次 00:30", "1" } }));
    tap("返回");

    auto home = openHome();
    ASSERT_TRUE(home);
    auto list = openList(Track::FirstColumn);
    ASSERT_TRUE(list);
    // The record home keeps the day the app was launched on: the night's first.
    EXPECT_EQ(platform::calendar::dayText(list->shownDay()), "2026-12-17");
    // The length is taken from the first start to the last end. Adding the pieces would give 1:49
    // and 6:55, which is 8:44, a minute short because of the cut at 23:59.
    const std::vector<std::string> night { "22:10 – 06:55", "8小时45分钟", "夜醒1次 00:30" };
    ASSERT_EQ(list->rows().size(), 1u);
    EXPECT_EQ(rowTexts(*list, 0), night);
    ASSERT_TRUE(host().tapTag(RecordDayList::NextDay));
    // The list stays busy for a while after loading, so the clock moves past that before its rows
    // are used.
    host().advance(RecordDayList::busyAfterLoad + 0.2);
    ASSERT_EQ(list->rows().size(), 1u);
    EXPECT_EQ(rowTexts(*list, 0), night) << "the same entry on the day it ended";

    // Its end moved to 06:30 (the pickers offer nothing after now): both pieces are edited.
    auto editor = openEdit(*list, 0);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->dateRowText(0), "12月17日22时10分");
    EXPECT_EQ(editor->dateRowText(1), "12月18日06时55分");
    auto endRow = editor->view()->viewWithTag(RecordEditor::EndRow);
    // The frame is taken before the picker opens, so both taps, before and after the date is
    // picked, land on the same spot near the row's upper edge.
    const ui::Rect frame = endRow->frameInWindow();
    ASSERT_TRUE(host().tap(frame.x + frame.width / 2, frame.y + 5));
    ASSERT_TRUE(host().events().pickDate(at(12, 18, 6, 30)));
    ASSERT_TRUE(host().tap(frame.x + frame.width / 2, frame.y + 5));
    save();
    // Only the second piece's end changes, from 06:55 to 06:30, yet both rows are marked E; the
    // cut at midnight stays where it was.
    EXPECT_EQ(rows("SELECT RecordID, Date, StartTime, EndTime, Action FROM Sleeping ORDER BY RecordID"),
        (Rows { { "1", "2026-12-17", "22:10", "23:59", "E" }, { "2", "2026-12-18", "00:00", "06:30", "E" } }));
    ASSERT_EQ(list->rows().size(), 1u);
    EXPECT_EQ(rowTexts(*list, 0)[1], "8小时20分钟");

    host().advance(2.2);
    expand(*list, 0);
    ASSERT_TRUE(host().tapTag(RecordDayList::DeleteRow));
    ASSERT_TRUE(host().alertPressText("是"));
    EXPECT_TRUE(list->rows().empty());
    waitForUploads();
    // Rows already uploaded are not removed on deletion. They stay with Action D, and flag 1 shows
    // that the server has received the deletion.
    EXPECT_EQ(rows("SELECT Action, flag FROM Sleeping ORDER BY RecordID"), (Rows { { "D", "1" }, { "D", "1" } }));
    backend.stop();
    // The server knows the pieces by their record ids, so a night's sleep needs two deletions
    // there.
    EXPECT_EQ(velnor::test::backendRows(backend.dataDir(), "SELECT record_id, action FROM activity WHERE kind = 'S' ORDER BY record_id"),
        (Rows { { "1", "D" }, { "2", "D" } }));
}

TEST_F(QuickLogScreen, UndoWithinFiveSecondsTakesTheEntryBackAndLaterNothing)
{
    // No server: the diaper is not sent, and taken back it leaves no row.
    launchAt(12, 18, 9, 0);
    auto log = openQuickLog();
    ASSERT_TRUE(log);
    // The swatches have consecutive tags, so the offset from the first one is the colour's number,
    // and it is stored with the diaper.
    ASSERT_TRUE(host().tapTag(QuickLog::FirstSwatch + 2));
    EXPECT_EQ(log->chosenColour(), 2);
    tap("都有");
    EXPECT_EQ(rows("SELECT Color, Content FROM Diapers"), (Rows { { "2", "尿湿+大便" } }));
    // The undo is pressed half a second before its time runs out.
    host().advance(4.5);
    tap("撤销");
    waitForUploads();
    // An entry that was never sent is removed outright; no deletion mark is needed, as no server
    // knows of it.
    EXPECT_EQ(rows("SELECT count(*) FROM Diapers"), (Rows { { "0" } }));
    EXPECT_FALSE(log->undoShown());

    // After five seconds the bar is gone and the entry stays.
    tap("湿");
    host().advance(QuickLog::undoSeconds + 0.1);
    EXPECT_FALSE(log->undoShown());
    EXPECT_FALSE(host().tapText("撤销"));
    EXPECT_EQ(rows("SELECT Content, Action FROM Diapers"), (Rows { { "尿湿", "A" } }));

    // Taking back a start of the sleep timer ends it.
    tap("开始睡觉");
    // The start wrote only a LiveTimers row and no sleep entry, so undoing it has just that row to
    // remove.
    tap("撤销");
    EXPECT_EQ(rows("SELECT count(*) FROM LiveTimers"), (Rows { { "0" } }));
}

TEST_F(QuickLogScreen, UndoOfASentEntrySendsItsDeletion)
{
    BackendProcess backend;
    launchAt(12, 18, 9, 0, &backend);
    ASSERT_TRUE(openQuickLog());
    tap("便");
    // The upload must be finished before the undo, or the entry would still count as unsent. The
    // host's clock does not move meanwhile, so the undo bar stays up however long the upload
    // takes.
    waitForUploads();
    EXPECT_EQ(rows("SELECT Content, flag FROM Diapers"), (Rows { { "大便", "1" } }));
    tap("撤销");
    waitForUploads();
    // Unlike an unsent entry, this one keeps its row, marked D, so that the deletion can be sent.
    EXPECT_EQ(rows("SELECT Action, flag FROM Diapers"), (Rows { { "D", "1" } }));
    backend.stop();
    EXPECT_EQ(velnor::test::backendRows(backend.dataDir(), "SELECT content, action FROM activity WHERE kind = 'D'"), (Rows { { "大便", "D" } }));
}

// Feedings at 01:30, 04:40, 06:50 and 08:40: intervals 190, 130 and 110 minutes, median 130,
// so the next one about 10:50.
TEST_F(QuickLogScreen, TheNextFeedIsForeseenAndTheReminderRingsThenButNotInQuietHours)
{
    launchAt(12, 18, 9, 0);
    // The rows are inserted out of order, so the intervals come out right only after sorting by
    // time. The feeding of the day before lies 24 and a half hours before the launch and is not
    // among the four; its gap of 1020 minutes would otherwise shift the median.
    sql("INSERT INTO feeding (Date, Time, FoodType) VALUES ('2026-12-18', '04:40', '左侧10分钟'), ('2026-12-18', '01:30', ''),"
        " ('2026-12-18', '08:40', ''), ('2026-12-18', '06:50', ''), ('2026-12-17', '08:30', '');");
    const std::string expected = "下次喂奶约 10:50 · 根据最近4次";
    auto homeScreen = std::dynamic_pointer_cast<HViewViewController>(shell().viewControllers().front());
    ASSERT_TRUE(homeScreen);
    // The feedings were inserted behind the app's back after the launch, so the home screen is
    // told to appear again to work out its text.
    homeScreen->viewWillAppear(false);
    EXPECT_EQ(homeScreen->lblNextFeed()->text(), expected);
    auto log = openQuickLog();
    ASSERT_TRUE(log);
    EXPECT_EQ(log->nextFeedText(), expected);

    // A negative time means that no reminder is pending.
    EXPECT_LT(FeedReminderAlarm::pendingAt(), 0) << "the reminder is off at first";
    ASSERT_TRUE(host().tapTag(QuickLog::ReminderSwitch));
    EXPECT_EQ(FeedReminderAlarm::pendingAt(), at(12, 18, 10, 50));
    // The clock stops at 10:49:59, where nothing may ring yet; two more seconds carry it past
    // 10:50.
    host().advance(at(12, 18, 10, 50) - at(12, 18, 9, 0) - 1);
    EXPECT_FALSE(host().alert());
    host().advance(2);
    auto alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, FeedReminderAlarm::title);
    EXPECT_EQ(alert->message, expected);
    ASSERT_TRUE(host().alertPressText("好"));

    // 19:10, 20:10, 21:10: the next at 22:10 falls in the quiet hours and rings not.
    sql("DELETE FROM feeding; INSERT INTO feeding (Date, Time) VALUES ('2026-12-18', '19:10'), ('2026-12-18', '20:10'), ('2026-12-18', '21:10');");
    // The app's clock already stands just after 10:50, so it is advanced by the difference to
    // 21:30, after the last feeding and before the foreseen one.
    host().advance(at(12, 18, 21, 30) - platform::Clock::shared()->now());
    // Rows changed directly by SQL do not set the reminder anew, so it is asked for here. Two
    // intervals of 60 minutes after 21:10 give 22:10.
    FeedReminderAlarm::reschedule();
    EXPECT_LT(FeedReminderAlarm::pendingAt(), 0);
    // An hour brings the clock to 22:30, past the foreseen time, and still no alert may show.
    host().advance(3600);
    EXPECT_FALSE(host().alert());
}

// The record home opens at the present hour and offers the quick log beside 返回; closed, the
// quick log leaves the record home with what it wrote. Without the full profile the home screen
// asks for it, as for 宝宝记录.
TEST_F(QuickLogScreen, TheRecordHomeOpensAtThePresentHourAndOffersTheQuickLog)
{
    launchAt(12, 18, 15, 20);
    auto home = openHome();
    ASSERT_TRUE(home);
    // An hour takes 34 points, and the view starts half an hour's height above the present one: 15
    // * 34 - 17 = 493. The 20 minutes past the hour play no part.
    EXPECT_EQ(home->m_dateScrol()->contentOffset().y, 15 * 34 - 17);
    ASSERT_TRUE(host().tapTag(Track::QuickLogButton));
    ASSERT_EQ(host().top().top, "QuickLog");
    tap("湿");
    tap("返回");
    // The record home loads its entries after a delay, so the new diaper is in its list only once
    // that time has passed.
    host().advance(Track::loadDelay + 0.1);
    EXPECT_EQ(host().top().top, "Track");
    EXPECT_EQ(home->m_diaper_Time, std::vector<std::string> { "15:20" });

    newSandbox();
    // This profile is less complete than the one launchAt stores, so the tap brings the alert in
    // place of the quick log.
    storeProfile(1);
    launch(23, 30);
    EXPECT_TRUE(host().tapText(QuickLog::title));
    auto alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    EXPECT_NE(host().top().top, "QuickLog");
}

// Early in the day the timeline cannot scroll above midnight, late in it not below its end.
TEST_F(QuickLogScreen, TheTimelineOffsetStaysWithinTheDay)
{
    launchAt(12, 18, 0, 10);
    auto home = openHome();
    ASSERT_TRUE(home);
    // Hour 0 would give 0 * 34 - 17 = -17, which is held at 0.
    EXPECT_EQ(home->m_dateScrol()->contentOffset().y, 0);
    newSandbox();
    launchAt(12, 18, 23, 50);
    home = openHome();
    ASSERT_TRUE(home);
    // Hour 23 would give 23 * 34 - 17 = 765, but a content of 850 points in a view of 250 can
    // scroll no further than 600.
    EXPECT_EQ(home->m_dateScrol()->contentOffset().y, 850 - 250);
}

// The app killed while a feeding timer runs, and launched again later: the timer still counts
// from its start.
TEST(QuickLogKill, ATimerSurvivesAKillAndCountsFromItsStart)
{
    // This test has no fixture, so it sets the time zone and the home directory itself. The start
    // time it works out below must use the same zone as the app's process.
    setenv("TZ", "UTC0", 1);
    tzset();
    velnor::test::TempHome home;
    // The database is created and filled before any process starts, so the app finds a full
    // profile at its first launch.
    Database::createEditableCopyOfDatabaseIfNeeded();
    {
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(db.executeScript("INSERT INTO User (uId, uName, uEmail, babyid, bNickname, bSex, bBirthday)"
                                     " VALUES ('7', '小红', 'mum@example.com', '11', '小宝', 'F', '2026-11-28');"
                                     "UPDATE BodyCheck SET Hospital = '协和医院';"));
    }
    // Each run is a new process on the same home, starting at the given time. A killed run gets no
    // quit command, so what it has not yet written is lost. The ASSERT leaves only this lambda,
    // not the test.
    auto run = [&home](const std::string& now, const std::vector<std::string>& lines, bool kill) {
        velnor::test::VelnorProcess app(home.path(), "http://127.0.0.1:9/data/", velnor::test::VelnorProcess::Answers::Read, { "--now", now });
        for (const std::string& line : lines) {
            const std::string answer = app.command(line);
            // Searching backwards from position 0 matches only at the start, so the answer must
            // begin with the ok mark whatever follows it.
            ASSERT_EQ(answer.rfind("{\"ok\":true", 0), 0u) << line << ": " << answer;
        }
        if (kill)
            app.killNow();
        else
            app.command("quit");
    };
    // Five minutes pass before the kill; they show that the stored start is not moved as the timer
    // runs.
    run("2026-12-18T09:00", { "tap-text 快速记录", "tap-text 左侧", "advance 300" }, true);
    {
        SqliteDatabase db = Database::open();
        SqliteStatement s = db.prepare("SELECT Kind, StartedAt, Side FROM LiveTimers");
        ASSERT_TRUE(s.step());
        EXPECT_EQ(s.integer(0), 1);
        // The start was written when the timer began, not on leaving the app, or the kill would
        // have lost it.
        EXPECT_EQ(s.real(1), platform::calendar::toEpoch({ 2026, 12, 18, 9, 0 }));
        EXPECT_EQ(s.text(2), "左侧");
    }
    run("2026-12-18T09:30", { "tap-text 快速记录", "tap-text 停止" }, false);
    SqliteDatabase db = Database::open();
    SqliteStatement s = db.prepare("SELECT Date, Time, FoodType FROM feeding");
    ASSERT_TRUE(s.step());
    // 09:00 to 09:30 is 30 minutes, the time without a running process included. Counting only the
    // time in the app would have left 5.
    EXPECT_EQ(s.text(0) + " " + s.text(1) + " " + s.text(2), "2026-12-18 09:00 左侧30分钟");
    EXPECT_FALSE(s.step());
}

}
