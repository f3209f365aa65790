#include "app/model/core/Database.h"
#include "app/model/core/DateFields.h"
#include "app/model/core/SqliteDatabase.h"
#include "tests/support/BackendProcess.h"
#include "tests/support/TempHome.h"
#include "tests/support/VelnorProcess.h"

#include "platform/base/Calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <random>
#include <thread>

namespace {

namespace calendar = platform::calendar;
using velnor::test::VelnorProcess;
using Pieces = std::vector<std::vector<std::string>>;

const std::string kMail = "mum@example.com";
const DateFields kToday { 2026, 12, 18, 9, 0 };

// The sleep pieces of the given days, as (Date, StartTime, EndTime, Content), in date order.
Pieces devicePieces(const std::string& firstDay, const std::string& lastDay)
{
    Pieces pieces;
    SqliteDatabase db = Database::open();
    SqliteStatement s = db.prepare("SELECT Date, StartTime, EndTime, Content FROM Sleeping WHERE Date BETWEEN ?1 AND ?2 ORDER BY Date");
    s.bind(1, firstDay).bind(2, lastDay);
    while (s.step())
        pieces.push_back({ s.text(0), s.text(1), s.text(2), s.text(3) });
    return pieces;
}

Pieces serverPieces(const std::filesystem::path& backendDatabase, const std::string& firstDay, const std::string& lastDay)
{
    Pieces pieces;
    SqliteDatabase db(backendDatabase);
    SqliteStatement s = db.prepare(
        "SELECT date, start_time, end_time, content FROM activity WHERE kind = 'S' AND date BETWEEN ?1 AND ?2 ORDER BY date");
    s.bind(1, firstDay).bind(2, lastDay);
    while (s.step())
        pieces.push_back({ s.text(0), s.text(1), s.text(2), s.text(3) });
    return pieces;
}

class PeriodSaveKill : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC0", 1);
        tzset();
        Database::createEditableCopyOfDatabaseIfNeeded();
        // A full profile, so that the home opens the activity log and every save names its owner.
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(db.executeScript("INSERT INTO User (uId, uName, uEmail, babyid, bNickname, bSex, bBirthday)"
                                     " VALUES ('7', '小红', 'mum@example.com', '11', '小宝', 'F', '2026-11-28');"
                                     "UPDATE BodyCheck SET Hospital = '协和医院';"));
    }

    VelnorProcess launch(const std::string& dataBase)
    {
        return VelnorProcess(m_home.path(), dataBase, VelnorProcess::Answers::Read, { "--now", "2026-12-18T09:00" });
    }

    // The sleep editor of today's list, showing a period from `start` 22:00 to `end` 05:00
    // with the save tapped: the next advance of the clock runs the save.
    static void prepareSave(VelnorProcess& app, const DateFields& start, const DateFields& end)
    {
        for (const std::string& line : { std::string("tap-picture Baby-record1.png"), std::string("advance 1.1"), std::string("tap-tag 5"),
                 std::string("advance 1.1"), std::string("tap-picture add_bt.png"), std::string("advance 0.5"), std::string("tap-tag 41"),
                 "pick-date " + calendar::dayText(start) + " 22:00", std::string("tap-tag 42"), "pick-date " + calendar::dayText(end) + " 05:00",
                 std::string("tap-tag 42"), std::string("focus-tag 47"), std::string("type 夜里"), std::string("tap-tag 40") }) {
            const std::string answer = app.command(line);
            ASSERT_EQ(answer.rfind("{\"ok\":true", 0), 0u) << line << ": " << answer;
        }
    }

    velnor::test::TempHome m_home;
};

// Each try saves a sleep of three days on the sleep list of today (its first day 22:00 to its
// last 05:00: the first day's piece, the last day's and the whole day between) and kills the
// app a random moment after the save began. The device holds all three pieces or none, and
// once the next launch has sent what is unsent, so does the server.
TEST_F(PeriodSaveKill, AKillDuringTheSaveOfAThreeDaySleepLeavesAllItsPiecesOrNone)
{
    velnor::test::BackendProcess backend;
    ASSERT_EQ(backend.registerAccount(kMail, "kill-secret", "mum"), 1);
    constexpr int tries = 20;
    std::mt19937 random(20261218);

    struct Try {
        std::string first, last;
    };
    std::vector<Try> done;
    // How long a whole save takes, from the command to its answer: the first try measures it.
    std::chrono::microseconds saveTime { 0 };
    int whole = 0, none = 0;
    for (int i = 0; i < tries; ++i) {
        SCOPED_TRACE("try " + std::to_string(i));
        const DateFields start = calendar::addDays(kToday, -3 * (i + 1) - 2);
        const DateFields end = calendar::addDays(start, 2);
        done.push_back({ calendar::dayText(start), calendar::dayText(end) });
        {
            VelnorProcess app = launch(backend.dataBase());
            prepareSave(app, start, end);
            if (HasFatalFailure())
                return;
            const auto began = std::chrono::steady_clock::now();
            if (i == 0) {
                ASSERT_EQ(app.command("advance 0.2").rfind("{\"ok\":true", 0), 0u);
                saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
                app.killNow();
            } else {
                // Anywhere from before the save starts to a while after its answer.
                std::uniform_int_distribution<long> delay(0, saveTime.count() * 3 / 2);
                app.send("advance 0.2\n");
                std::this_thread::sleep_until(began + std::chrono::microseconds(delay(random)));
                app.killNow();
            }
        }
        const Pieces pieces = devicePieces(done.back().first, done.back().last);
        if (pieces.empty()) {
            ++none;
        } else {
            ++whole;
            EXPECT_EQ(pieces, (Pieces { { done.back().first, "22:00", "23:59", "夜里" }, { calendar::dayText(calendar::addDays(start, 1)), "00:00", "23:59", "夜里" },
                                  { done.back().last, "00:00", "05:00", "夜里" } }));
        }
    }
    RecordProperty("whole", whole);
    RecordProperty("none", none);
    EXPECT_EQ(whole + none, tries);

    {
        VelnorProcess app = launch(backend.dataBase());
        app.send("event become-active\nsettle 120\nquit\n");
        EXPECT_EQ(app.finish(), 0);
    }
    backend.stop();
    for (const Try& t : done) {
        SCOPED_TRACE(t.first);
        EXPECT_EQ(serverPieces(backend.dataDir() / "backend.sqlite", t.first, t.last), devicePieces(t.first, t.last));
    }
}

}
