/*
 * Runs the uploads in Quovis against a canned server and checks both what was sent and what was
 * then marked as sent. A test inserts rows into the SQLite database, starts an upload, and
 * compares the requests the server recorded with the rows' flag column, where 0 means unsent and 1
 * means sent. The answer handler set on the server decides whether a row is accepted, and some
 * handlers edit the database in the middle of a request. Recorded requests pile up until
 * clearRequests(), so several expected lists span more than one run.
 */
#include "app/model/server/Quovis.h"

#include "app/model/core/Database.h"
#include "app/model/core/Settings.h"
#include "app/model/core/SqliteDatabase.h"
#include "tests/app/model/server/CannedDataServer.h"
#include "tests/support/TempHome.h"

#include "platform/base/Workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace {

using velnor::test::CannedDataServer;
using Fields = CannedDataServer::Fields;

// Every column of one activity row as text, for comparing whole tables before and after.
std::vector<std::string> dumpTable(const std::string& table)
{
    SqliteDatabase db = Database::open();
    // SQL promises no row order without ORDER BY, and two dumps can be compared only if their rows
    // line up. The table name is concatenated because SQLite cannot bind an identifier as a
    // parameter.
    SqliteStatement s = db.prepare("SELECT * FROM " + table + " ORDER BY RecordID");
    std::vector<std::string> rows;
    while (s.step()) {
        std::string row;
        // The flag column is part of the text, so a row that was merely marked sent already makes
        // the dump differ.
        for (int c = 0; c < s.columnCount(); ++c)
            row += s.text(c) + "|";
        rows.push_back(row);
    }
    return rows;
}

// Fixture that gives each test its own home, database and server. Tests write through short-lived
// connections of their own, so the upload code sees committed rows.
class Upload : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database::createEditableCopyOfDatabaseIfNeeded();
        // This has to be set before the first upload, because the tests read the requests from
        // m_server.
        Settings::shared().set(Settings::DataServerBase, m_server.dataBase());
    }

    // Members are destroyed after TearDown, so joining here lets the workers finish while m_home
    // and m_server still exist.
    void TearDown() override { EXPECT_TRUE(platform::Workers::joinAll(60)); }

    // The defaults describe a newly added row that is still unsent. The returned row id is what
    // flagOf() looks up as RecordID.
    static std::int64_t addFeeding(const std::string& updt, const std::string& volume, int flag = 0, const std::string& action = "A")
    {
        SqliteDatabase db = Database::open();
        // The bound values follow ?1 to ?4, which is volume, flag, action, updt and not the order
        // of the function's parameters.
        EXPECT_TRUE(db.execute("INSERT INTO feeding (UserID, Date, Time, Volume, FoodType, Content, flag, Action, updt) "
                               "VALUES ('mum@example.com', '2011-06-10', '08:00', ?1, '母乳', '', ?2, ?3, ?4)",
            { volume, std::int64_t(flag), action, updt }));
        return db.lastInsertRowid();
    }

    // A missing row gives -1, which matches neither 0 nor 1, so a row that vanished fails both
    // kinds of expectation.
    static int flagOf(const std::string& table, std::int64_t id)
    {
        SqliteDatabase db = Database::open();
        SqliteStatement s = db.prepare("SELECT flag FROM " + table + " WHERE RecordID = ?1");
        s.bind(1, id);
        return s.step() ? static_cast<int>(s.integer(0)) : -1;
    }

    // Use this where feeding rows alone are uploaded: the requests of the other four kinds carry
    // no Volume field.
    static std::vector<std::string> sentVolumes(const std::vector<Fields>& requests)
    {
        std::vector<std::string> out;
        for (const auto& r : requests)
            out.push_back(r.at("Volume"));
        return out;
    }

    // Declared before m_server, so the home is set up before the server is built and goes away
    // after it.
    velnor::test::TempHome m_home;
    CannedDataServer m_server;
};

TEST_F(Upload, FullUploadSendsUnsentRowsNewestFirstAndTheSingleKindOnlyTheNewest)
{
    // The rows are inserted in a different order from their updt values, so sorting by RecordID
    // would not give the expected lists.
    addFeeding("2011-06-10 08:00:00", "80");
    addFeeding("2011-06-10 12:00:00", "120");
    addFeeding("2011-06-10 10:00:00", "100");
    // This row has the latest updt of all. If the flag were ignored, 230 would lead both uploads.
    addFeeding("2011-06-10 23:00:00", "230", 1); // already sent

    Quovis::BeginUploadFeeding();
    EXPECT_EQ(sentVolumes(m_server.requests()), (std::vector<std::string> { "120" }));

    m_server.clearRequests();
    Quovis::BeginUpload();
    // The 12:00 row was marked sent by the run before, which leaves 10:00 and then 08:00.
    EXPECT_EQ(sentVolumes(m_server.requests()), (std::vector<std::string> { "100", "80" }));

    m_server.clearRequests();
    Quovis::BeginUpload();
    EXPECT_TRUE(m_server.requests().empty()) << "nothing is left unsent";
}

TEST_F(Upload, EachKindSendsItsOwnColumnsAndEventLetter)
{
    {
        SqliteDatabase db = Database::open();
        // One row per kind, with the actions A, E and D all present. No flag is given, so the test
        // also relies on the column's default counting as unsent.
        ASSERT_TRUE(db.executeScript(
            "INSERT INTO Sleeping (RecordID, UserID, Date, StartTime, EndTime, Content, Action, updt, Changed, SyncKey, Known) VALUES (11, 'm', '2011-06-10', '21:00', '23:00', 's', 'A', '2011-06-10 23:00:00', 1307718000000, 'k11', 0);"
            "INSERT INTO Diapers (RecordID, UserID, Date, Time, Color, Content, Action, updt) VALUES (12, 'm', '2011-06-10', '10:00', '4', 'd', 'E', '2011-06-10 10:00:00');"
            "INSERT INTO Growth (RecordID, UserID, Date, Time, Height, Weight, Content, Action, updt) VALUES (13, 'm', '2011-06-10', '09:00', '52', '4.1', 'g', 'A', '2011-06-10 09:00:00');"
            "INSERT INTO Others (RecordID, UserID, Date, Title, StartTime, EndTime, Content, Action, updt) VALUES (14, 'm', '2011-06-10', 'bath', '19:00', '19:20', 'o', 'D', '2011-06-10 19:00:00');"));
    }
    Quovis::BeginUpload();
    // The kinds go out in a fixed order and not by time across tables: the Others row of 19:00
    // comes after the Diapers row of 10:00. Above is 11 although Others holds id 14, so the ids of
    // other tables do not count. Rows inserted without a Changed value report 0.
    const std::vector<Fields> expected {
        // A record the server does not hold yet also says so, with its key and the ids in use
        // here; every row tells when it changed. A server that places nothing ignores them.
        { { "Event", "S" }, { "RecordID", "11" }, { "UserID", "m" }, { "Date", "2011-06-10" }, { "StartTime", "21:00" }, { "EndTime", "23:00" }, { "Content", "s" }, { "Action", "A" },
            { "Changed", "1307718000000" }, { "SyncKey", "k11" }, { "New", "1" }, { "Above", "11" } },
        { { "Event", "D" }, { "RecordID", "12" }, { "UserID", "m" }, { "Date", "2011-06-10" }, { "Time", "10:00" }, { "Color", "4" }, { "Content", "d" }, { "Action", "E" }, { "Changed", "0" } },
        { { "Event", "G" }, { "RecordID", "13" }, { "UserID", "m" }, { "Date", "2011-06-10" }, { "Time", "09:00" }, { "Height", "52" }, { "Weight", "4.1" }, { "Content", "g" }, { "Action", "A" }, { "Changed", "0" } },
        { { "Event", "O" }, { "RecordID", "14" }, { "UserID", "m" }, { "Date", "2011-06-10" }, { "Title", "bath" }, { "StartTime", "19:00" }, { "EndTime", "19:20" }, { "Content", "o" }, { "Action", "D" }, { "Changed", "0" } },
    };
    // Whole requests are compared, so an extra field or an extra request fails as well as a
    // missing one.
    EXPECT_EQ(m_server.requests(), expected);
    EXPECT_EQ(flagOf("Others", 14), 1) << "a deletion that reached the server is marked sent and stays in the table";
    EXPECT_EQ(dumpTable("Others").size(), 1u);
}

TEST_F(Upload, UploadNumbersPickTheirKindAndAnyOtherNumberMeansOthers)
{
    SqliteDatabase db = Database::open();
    // Others gets two rows because two of the cases below, 7 and -1, select it, and each call
    // sends one row and marks it sent. With a single row the last case would find nothing to send.
    ASSERT_TRUE(db.executeScript(
        "INSERT INTO Sleeping (UserID, Date, Action, updt) VALUES ('m', '2011-06-10', 'A', '1');"
        "INSERT INTO feeding (UserID, Date, Action, updt) VALUES ('m', '2011-06-10', 'A', '1');"
        "INSERT INTO Diapers (UserID, Date, Action, updt) VALUES ('m', '2011-06-10', 'A', '1');"
        "INSERT INTO Growth (UserID, Date, Action, updt) VALUES ('m', '2011-06-10', 'A', '1');"
        "INSERT INTO Others (UserID, Date, Action, updt) VALUES ('m', '2011-06-10', 'A', '1');"
        "INSERT INTO Others (UserID, Date, Action, updt) VALUES ('m', '2011-06-10', 'A', '2');"));
    const std::vector<std::pair<int, std::string>> cases { { 0, "S" }, { 1, "F" }, { 2, "D" }, { 3, "G" }, { 7, "O" }, { -1, "O" } };
    for (const auto& [number, event] : cases) {
        m_server.clearRequests();
        Quovis::UploadRecord(number);
        // UploadRecord hands its work to a worker, so the request list is complete only after the
        // join.
        ASSERT_TRUE(platform::Workers::joinAll(30));
        const auto requests = m_server.requests();
        // This must stop the test on a mismatch, since requests[0] does not exist in an empty
        // list.
        ASSERT_EQ(requests.size(), 1u) << number;
        EXPECT_EQ(requests[0].at("Event"), event) << number;
    }
}

TEST_F(Upload, ARefusedRowStaysUnsentWhileTheNextRowsGoAndIsSentAgainNextRun)
{
    const auto newest = addFeeding("2011-06-10 12:00:00", "120");
    const auto refused = addFeeding("2011-06-10 10:00:00", "100");
    const auto oldest = addFeeding("2011-06-10 08:00:00", "80");
    // The refused row is the middle one by updt, so the run has to carry on past it to reach the
    // row with 80.
    m_server.setAnswer([](const std::string&, const Fields& f) -> std::optional<std::string> {
        if (f.at("Volume") == "100")
            return "<Response><Result>0</Result></Response>";
        return CannedDataServer::success();
    });
    Quovis::BeginUpload();
    EXPECT_EQ(sentVolumes(m_server.requests()), (std::vector<std::string> { "120", "100", "80" }));
    EXPECT_EQ(flagOf("feeding", newest), 1);
    EXPECT_EQ(flagOf("feeding", refused), 0);
    EXPECT_EQ(flagOf("feeding", oldest), 1);

    // An empty handler brings back the server's default answer, which accepts the row, as the last
    // check of this test shows.
    m_server.setAnswer({});
    m_server.clearRequests();
    Quovis::BeginUpload();
    EXPECT_EQ(sentVolumes(m_server.requests()), (std::vector<std::string> { "100" }));
    EXPECT_EQ(flagOf("feeding", refused), 1);
}

TEST_F(Upload, BadAnswersLeaveRowsUnsentAndTheDatabaseUnchanged)
{
    // The first entry is no answer at all, the others are bodies. The last three are well-formed
    // XML, yet they lack a numeric Result or do not hold it directly under a Response root, so
    // they must not count as success.
    const std::vector<std::pair<std::string, std::optional<std::string>>> answers {
        { "no answer", std::nullopt },
        { "empty body", "" },
        { "HTML page", "<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>" },
        { "truncated XML", "<?xml version=\"1.0\"?><Response><Result>1</Res" },
        { "Result ok", "<Response><Result>ok</Result></Response>" },
        { "wrong root", "<result code=\"1\"><Result>1</Result></result>" },
        { "Result elsewhere", "<Response><Answer><Result>1</Result></Answer></Response>" },
    };
    addFeeding("2011-06-10 12:00:00", "120");
    // A pending deletion has to survive a bad answer too, otherwise the server would never hear of
    // it.
    addFeeding("2011-06-10 10:00:00", "100", 0, "D");
    const auto before = dumpTable("feeding");
    for (const auto& [name, body] : answers) {
        // The init-capture copies the body into the handler; a structured binding cannot be
        // captured by its plain name before C++20.
        m_server.setAnswer([body = body](const std::string&, const Fields&) { return body; });
        Quovis::BeginUpload();
        Quovis::BeginUploadFeeding();
        EXPECT_EQ(dumpTable("feeding"), before) << name;
    }
    // Requests are not cleared in the loop. Each answer sees two rows from BeginUpload and the
    // newest one from BeginUploadFeeding, so 7 answers make 21 requests.
    EXPECT_EQ(m_server.requests().size(), answers.size() * 3);
}

// The server accepts a row while the user changes it: the change must not be marked sent.
TEST_F(Upload, AChangeThatLandsDuringTheRequestIsNotMarkedSent)
{
    // The change is SQL that runs while the first request is being answered; the two resent values
    // are what the second request must then carry.
    struct Case {
        const char* name;
        const char* change;
        const char* resentAction;
        const char* resentVolume;
    };
    // The deletion leaves updt as it was and the last case leaves Volume as it was, so watching
    // either column alone would miss one of these changes.
    const std::vector<Case> cases {
        { "edit", "UPDATE feeding SET Volume = '150', Action = 'E', flag = '0', updt = '2011-06-10 12:01:00' WHERE RecordID = ?1", "E", "150" },
        { "deletion", "UPDATE feeding SET Action = 'D', flag = '0' WHERE RecordID = ?1", "D", "120" },
        { "edit to the same values", "UPDATE feeding SET Action = 'E', flag = '0', updt = '2011-06-10 12:01:00' WHERE RecordID = ?1", "E", "120" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows of earlier cases are already marked sent by the end of their round, so they add
        // nothing to the count of two below.
        const auto id = addFeeding("2011-06-10 12:00:00", "120");
        std::atomic<bool> changed = false;
        m_server.setAnswer([&, id](const std::string&, const Fields&) -> std::optional<std::string> {
            // exchange() returns the old value, so the change is applied during the first request
            // and the resend is left alone.
            if (!changed.exchange(true)) {
                SqliteDatabase db = Database::open();
                EXPECT_TRUE(db.execute(c.change, { id }));
            }
            // Success is returned after the row has changed, so this acceptance belongs to the
            // state that was sent before the change.
            return CannedDataServer::success();
        });
        m_server.clearRequests();
        Quovis::BeginUploadFeeding();
        EXPECT_EQ(flagOf("feeding", id), 0) << "the changed row waits for the next run";

        Quovis::BeginUpload();
        const auto requests = m_server.requests();
        // The first request comes from BeginUploadFeeding, the second is the resend by
        // BeginUpload.
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].at("Action"), c.resentAction);
        EXPECT_EQ(requests[1].at("Volume"), c.resentVolume);
        EXPECT_EQ(flagOf("feeding", id), 1);
        // The handler holds a reference to changed, which ends with this iteration, so it is
        // removed before that.
        m_server.setAnswer({});
    }
}

// Rows are read a few at a time before their requests: an edit of a row that waits behind
// another row's request is never marked sent until the server has received it.
TEST_F(Upload, AnEditOfARowWaitingItsTurnReachesTheServerLast)
{
    addFeeding("2011-06-10 12:00:00", "120");
    const auto waiting = addFeeding("2011-06-10 10:00:00", "100");
    std::atomic<bool> edited = false;
    m_server.setAnswer([&](const std::string&, const Fields&) -> std::optional<std::string> {
        // The first request is for the 12:00 row, so the edit hits the 10:00 row while that one is
        // still waiting.
        if (!edited.exchange(true)) {
            SqliteDatabase db = Database::open();
            EXPECT_TRUE(db.execute("UPDATE feeding SET Volume = '150', Action = 'E', flag = 0 WHERE RecordID = ?1", { waiting }));
        }
        return CannedDataServer::success();
    });
    auto lastSentVolume = [this] {
        const auto volumes = sentVolumes(m_server.requests());
        return volumes.empty() ? std::string() : volumes.back();
    };
    Quovis::BeginUpload();
    // Two outcomes are allowed after the first run. If the row was read before the edit, 100 was
    // sent and the flag must stay 0; if it was read afterwards, 150 was sent and the flag may be
    // 1.
    if (flagOf("feeding", waiting) == 1) {
        EXPECT_EQ(lastSentVolume(), "150") << "marked sent while the server holds an older state";
    }
    // Both outcomes meet here: the row is resent with 150, or nothing is sent and the uncleared
    // list still ends with 150.
    Quovis::BeginUpload();
    EXPECT_EQ(lastSentVolume(), "150");
    EXPECT_EQ(flagOf("feeding", waiting), 1);
}

TEST_F(Upload, RowsOfAnAccountWhoseRestoreIsPendingWaitAndTheOthersGo)
{
    SqliteDatabase db = Database::open();
    // The row of the pending account has the latest updt, so a single-row upload that picked first
    // and checked the account afterwards would send nothing.
    ASSERT_TRUE(db.executeScript("INSERT INTO RestorePending (UserID) VALUES ('dad@example.com');"
                                 "INSERT INTO feeding (UserID, Date, Volume, Action, updt) VALUES ('dad@example.com', '2011-06-10', '50', 'A', '2011-06-10 23:00:00');"));
    const auto older = addFeeding("2011-06-10 08:00:00", "80");
    const auto newer = addFeeding("2011-06-10 12:00:00", "120");
    Quovis::BeginUploadFeeding();
    EXPECT_EQ(sentVolumes(m_server.requests()), (std::vector<std::string> { "120" })) << "the newest row that may go";
    Quovis::BeginUpload();
    // The list still contains the 120 of the previous call, so this run added just the 80.
    EXPECT_EQ(sentVolumes(m_server.requests()), (std::vector<std::string> { "120", "80" }));
    EXPECT_EQ(flagOf("feeding", newer), 1);
    EXPECT_EQ(flagOf("feeding", older), 1);
    SqliteStatement waiting = db.prepare("SELECT flag FROM feeding WHERE UserID = 'dad@example.com'");
    ASSERT_TRUE(waiting.step());
    EXPECT_EQ(waiting.integer(0), 0);
}

TEST_F(Upload, NoDataServerRequestGoesOutWithoutAnAccount)
{
    SqliteDatabase db = Database::open();
    // An empty and a NULL UserID both mean that the row has no account.
    ASSERT_TRUE(db.executeScript("INSERT INTO feeding (UserID, Date, Volume, Action, updt) VALUES ('', '2011-06-10', '50', 'A', '2');"
                                 "INSERT INTO feeding (UserID, Date, Volume, Action, updt) VALUES (NULL, '2011-06-10', '60', 'A', '3');"));
    const std::int64_t owned = addFeeding("2011-06-10 01:00:00", "70");
    Quovis::BeginUpload();
    EXPECT_EQ(sentVolumes(m_server.requests()), (std::vector<std::string> { "70" }));
    EXPECT_EQ(flagOf("feeding", owned), 1);
    Quovis::BeginUploadFeeding();
    EXPECT_EQ(m_server.requests().size(), 1u) << "the rows without an account stay unsent and unsent-to";

    // A UserID of blanks is treated like an empty one.
    for (const std::string& userId : { std::string(), std::string("  ") }) {
        EXPECT_FALSE(Quovis::StartDownload(userId));
        EXPECT_FALSE(Quovis::DownloadBabyCheck(userId));
        EXPECT_FALSE(Quovis::dataServerPost("RegisterToken.php", { { "UserID", userId }, { "TokenValue", "ab" } }));
    }
    EXPECT_FALSE(Quovis::dataServerPost("DownloadWishList.php", {}));
    // The count has not moved since the upload, so the calls above returned false without sending
    // anything.
    EXPECT_EQ(m_server.requests().size(), 1u);
}

TEST_F(Upload, AnUnreadableDatabaseSendsNothing)
{
    addFeeding("2011-06-10 12:00:00", "120");
    std::filesystem::remove(Database::path());
    // In WAL mode SQLite keeps recent writes in these side files, so they go together with the
    // main file.
    std::filesystem::remove(Database::path().string() + "-wal");
    std::filesystem::remove(Database::path().string() + "-shm");
    {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the upload opens the file. It lacks the SQLite header, so SQLite rejects it as a
        // database.
        std::ofstream(Database::path()) << "not a database, and it is never overwritten";
    }
    Quovis::BeginUpload();
    EXPECT_TRUE(m_server.requests().empty());
}

}
