/*
 * Runs the quick log against the SQLite store and a canned data server: timers started, switched
 * and stopped, diapers logged, actions undone, and the summary read. An action reports whether the
 * device stored it and, where it can be taken back, what undo needs. Uploads run apart from the
 * action, so the tests call waitForUploads before they read sent flags or count the server's
 * requests. Running timers are kept in the database too, which is why the tests can look them up
 * there.
 */
#include "app/model/records/store/QuickLogOperations.h"

#include "app/model/core/Database.h"
#include "app/model/core/Settings.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/records/LiveTimerStore.h"
#include "tests/app/model/records/RecordStoreFixture.h"
#include "tests/app/model/server/CannedDataServer.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Adds to the store fixture a query helper, a clock for June 2011 and the object under test.
class QuickLogStore : public velnor::test::RecordStoreFixture {
protected:
    // Opens the database for each query, so it reads what was saved and not what the log object
    // may hold. Each column is read as text, so counts and flags compare as strings such as "1".
    static Rows rows(const std::string& query)
    {
        Rows out;
        SqliteDatabase db = Database::open();
        SqliteStatement s = db.prepare(query);
        while (s.step()) {
            std::vector<std::string> row;
            for (int i = 0; i < s.columnCount(); ++i)
                row.push_back(s.text(i));
            out.push_back(row);
        }
        return out;
    }
    static double at(int day, int hour, int minute) { return platform::Clock::fromLocal(2011, 6, day, hour, minute); }

    QuickLogOperations log;
};

TEST_F(QuickLogStore, AFeedingTimerBecomesOneFeedingAndTheTimerGoesInTheSameSave)
{
    velnor::test::CannedDataServer server;
    // Uploads take their address from the settings, so the server has to be running before this
    // line.
    Settings::shared().set(Settings::DataServerBase, server.dataBase());
    const double t0 = at(10, 9, 0);
    ASSERT_TRUE(log.feed(LiveTimer::left, t0).stored);
    // With a timer running, feeding on another side switches it and does not start a second one:
    // the start stays at 09:00.
    ASSERT_TRUE(log.feed(LiveTimer::right, t0 + 12 * 60).stored);
    // What another process (the app relaunched) reads from the table.
    SqliteDatabase db = Database::open();
    auto timer = LiveTimerStore::load(db, RecordKind::Feeding);
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->startedAt(), t0);
    EXPECT_EQ(timer->side(), LiveTimer::right);

    auto outcome = log.stopFeeding(t0 + 20 * 60);
    ASSERT_TRUE(outcome.stored);
    waitForUploads();
    // The record carries the time the timer started, not when it stopped: 12 minutes left, then 20
    // - 12 = 8 right. Flag 1 marks a record the server has taken.
    EXPECT_EQ(rows("SELECT Date, Time, Volume, FoodType, Content, Action, flag FROM feeding"),
        (Rows { { "2011-06-10", "09:00", "", "左侧12分钟 右侧8分钟", "", "A", "1" } }));
    EXPECT_FALSE(LiveTimerStore::load(db, RecordKind::Feeding));
    // Starting and switching send nothing; only the finished feeding reaches the server.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].at("FoodType"), "左侧12分钟 右侧8分钟");

    // A record the device refuses keeps the timer running.
    ASSERT_TRUE(log.feed(LiveTimer::bottle, t0 + 60 * 60).stored);
    // Makes the next insert fail inside the database. The timer's removal belongs to the same
    // save, so it must be rolled back with it, and the only feeding left is the one from before.
    ASSERT_TRUE(db.executeScript("CREATE TRIGGER refused BEFORE INSERT ON feeding BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    EXPECT_FALSE(log.stopFeeding(t0 + 70 * 60).stored);
    EXPECT_TRUE(LiveTimerStore::load(db, RecordKind::Feeding));
    EXPECT_EQ(rows("SELECT count(*) FROM feeding"), (Rows { { "1" } }));
}

TEST_F(QuickLogStore, UndoRemovesAnUnsentRecordAndSendsTheDeletionOfASentOne)
{
    velnor::test::CannedDataServer server;
    // No upload succeeds at this address, so the record stays unsent, with flag 0.
    Settings::shared().set(Settings::DataServerBase, "http://127.0.0.1:9/data/");
    auto unsent = log.diaper(QuickLogOperations::Diaper::Both, 3, at(10, 9, 0));
    ASSERT_TRUE(unsent.stored && unsent.undo);
    waitForUploads();
    EXPECT_EQ(rows("SELECT Time, Color, Content, flag FROM Diapers"), (Rows { { "09:00", "3", "尿湿+大便", "0" } }));
    ASSERT_TRUE(log.undo(*unsent.undo));
    waitForUploads();
    EXPECT_EQ(rows("SELECT count(*) FROM Diapers"), (Rows { { "0" } })) << "a record never sent leaves no row";

    Settings::shared().set(Settings::DataServerBase, server.dataBase());
    auto sent = log.diaper(QuickLogOperations::Diaper::Wet, 0, at(10, 9, 5));
    waitForUploads();
    ASSERT_TRUE(log.undo(*sent.undo));
    waitForUploads();
    // A record the server already has is not removed but kept as a deletion, with Action D, and
    // flagged 1 once that deletion has been sent as well.
    EXPECT_EQ(rows("SELECT Content, Action, flag FROM Diapers"), (Rows { { "尿湿", "D", "1" } }));
    // The addition and the deletion of the second diaper. The first was taken back before it ever
    // reached this server.
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].at("Action"), "D");

    // Taking back a stop puts the timer back as it ran; taking back a start ends it.
    const double t0 = at(10, 10, 0);
    auto start = log.feed(LiveTimer::left, t0);
    auto stop = log.stopFeeding(t0 + 600);
    ASSERT_TRUE(stop.undo);
    ASSERT_TRUE(log.undo(*stop.undo));
    // The restored timer equals one started at t0 and never stopped, so the ten minutes already
    // counted are not lost.
    EXPECT_EQ(log.timer(RecordKind::Feeding), LiveTimer::feeding(LiveTimer::left, t0));
    ASSERT_TRUE(log.undo(*start.undo));
    EXPECT_FALSE(log.timer(RecordKind::Feeding));
    waitForUploads();
    // The stopped feeding may or may not have been sent before the undo, so its row is either gone
    // or marked D; the query accepts both.
    EXPECT_EQ(rows("SELECT count(*) FROM feeding WHERE Action <> 'D'"), (Rows { { "0" } }));
}

// The upload has sent a record and waits for the answer when the record is taken back: the
// server keeps it, so its deletion follows in the same run.
TEST_F(QuickLogStore, ARecordTakenBackWhileItIsBeingSentIsDeletedOnTheServerToo)
{
    std::promise<void> withdrawn;
    auto released = withdrawn.get_future().share();
    std::promise<void> arrived;
    bool first = true;
    // Holds back the answer to the first request: arrived tells the test that the record is on its
    // way, and released keeps the upload waiting until the test has undone it. Later requests are
    // answered at once.
    velnor::test::CannedDataServer server([&](const std::string&, const velnor::test::CannedDataServer::Fields&) -> std::optional<std::string> {
        if (first) {
            first = false;
            arrived.set_value();
            released.wait();
        }
        return velnor::test::CannedDataServer::success();
    });
    Settings::shared().set(Settings::DataServerBase, server.dataBase());
    auto outcome = log.diaper(QuickLogOperations::Diaper::Dirty, 1, at(10, 9, 0));
    // Undoing before this point could still catch the record unsent, which is the simpler case
    // tested above.
    ASSERT_EQ(arrived.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    ASSERT_TRUE(log.undo(*outcome.undo));
    // Without an answer the record still counts as unsent, so the undo removes its row at once.
    EXPECT_EQ(rows("SELECT count(*) FROM Diapers"), (Rows { { "0" } }));
    // Lets the server answer. The upload then finds its record gone and must send a deletion after
    // the addition.
    withdrawn.set_value();
    waitForUploads();
    std::vector<std::string> actions;
    for (const auto& request : server.requests())
        actions.push_back(request.at("Action"));
    // (The undo's own upload may send the deletion a second time; the server takes it as one.)
    ASSERT_GE(actions.size(), 2u);
    EXPECT_EQ(actions.front(), "A");
    EXPECT_EQ(actions.back(), "D");
    // The row is back as a sent deletion, although the undo had removed it.
    EXPECT_EQ(rows("SELECT Content, Action, flag FROM Diapers"), (Rows { { "大便", "D", "1" } }));
}

TEST_F(QuickLogStore, ASleepOverMidnightIsStoredInPiecesWithItsWakings)
{
    ASSERT_TRUE(log.startSleep(at(9, 22, 10)).stored);
    ASSERT_TRUE(log.nightWaking(at(10, 2, 10)).stored);
    auto outcome = log.wake(at(10, 6, 55));
    ASSERT_TRUE(outcome.stored);
    // Split at midnight into two pieces, each with the full remark, so the waking shows on both
    // days.
    EXPECT_EQ(rows("SELECT Date, StartTime, EndTime, Content FROM Sleeping ORDER BY Date"),
        (Rows { { "2011-06-09", "22:10", "23:59", "夜醒1次 02:10" }, { "2011-06-10", "00:00", "06:55", "夜醒1次 02:10" } }));
    // One undo covers both pieces and brings the sleep timer back, so half a night is never left
    // behind.
    EXPECT_EQ(outcome.undo->records.size(), 2u);
    EXPECT_FALSE(log.timer(RecordKind::Sleeping));
    ASSERT_TRUE(log.undo(*outcome.undo));
    EXPECT_EQ(rows("SELECT count(*) FROM Sleeping"), (Rows { { "0" } }));
    EXPECT_TRUE(log.timer(RecordKind::Sleeping));
}

TEST_F(QuickLogStore, TheSummaryReadsTheLatestOfEachKindAndTheEstimate)
{
    auto& store = Track_SqliteObject::mySql();
    // Clock: 2011-06-10 21:05. A later day's row (a clock once set wrong) is no "last".
    for (const auto& [day, time, type] : std::vector<std::tuple<std::string, std::string, std::string>> {
             { "2011-06-10", "14:00", "左侧10分钟 右侧5分钟" }, { "2011-06-10", "08:00", "" }, { "2011-06-10", "11:20", "" },
             { "2011-06-09", "23:00", "" }, { "2011-06-12", "01:00", "" } })
        ASSERT_TRUE(store.addNewSource({ { "Date", day }, { "Time", time }, { "FoodType", type } }, 1));
    // The second argument picks the kind: 1 above stores feedings, 0 here stores sleeps.
    ASSERT_TRUE(store.addNewSource({ { "Date", "2011-06-10" }, { "StartTime", "00:00" }, { "EndTime", "06:55" } }, 0));
    ASSERT_TRUE(store.addNewSource({ { "Date", "2011-06-10" }, { "StartTime", "13:00" }, { "EndTime", "13:40" } }, 0));
    const auto summary = log.summary(platform::Clock::shared()->now());
    ASSERT_TRUE(summary.feeding);
    EXPECT_EQ(summary.feeding->at, at(10, 14, 0));
    // The side the feeding ended on, taken from the last part of its food type.
    EXPECT_EQ(summary.feeding->detail, "右侧");
    ASSERT_TRUE(summary.sleep);
    // A sleep counts from its end, 13:40, not from its start.
    EXPECT_EQ(summary.sleep->at, at(10, 13, 40));
    EXPECT_FALSE(summary.diaper);
    // 23:00, 08:00, 11:20, 14:00: intervals 540, 200, 160 minutes, median 200.
    ASSERT_TRUE(summary.nextFeed);
    // The 24 hours before 21:05 reach back to the evening of 9 June, so the 23:00 feeding counts;
    // the one on 12 June lies ahead and does not.
    EXPECT_EQ(summary.nextFeed->feedings, 4);
    // 14:00 plus 200 minutes.
    EXPECT_EQ(summary.nextFeed->at, at(10, 17, 20));
}

}
