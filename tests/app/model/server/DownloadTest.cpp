/*
 * Checks how an account's records are downloaded and stored, at two levels. The first tests hand
 * answer text straight to Quovis::DownloadBabyActivity or feed it in pieces to an
 * ActivityDownloadStore; the later ones start whole downloads against a loopback server or a
 * backend process and run the main loop until the download object is gone. Both end in the same
 * SQLite tables, which the tests read back. The server's address has to be in Settings before a
 * download starts, and the database has to exist before it is opened.
 */
#include "app/model/server/Quovis.h"

#include "app/model/Support/HttpUploadFileManager.h"
#include "app/model/core/Database.h"
#include "app/model/core/RestorePending.h"
#include "app/model/core/Settings.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/server/ActivityDownloadStore.h"
#include "app/model/server/AnswerDocument.h"
#include "app/model/server/QuovisDelegate.h"
#include "tests/app/model/server/CannedDataServer.h"
#include "tests/support/BackendProcess.h"
#include "tests/support/ServeInBackground.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempHome.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Workers.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

namespace {

using velnor::test::CannedDataServer;

// Wrapped in an optional because DownloadBabyActivity also takes std::nullopt for no answer at
// all. bytes("") is therefore a different case: an answer that arrived and is empty.
std::optional<std::vector<std::uint8_t>> bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Result 1 is the code the tests treat as success. The records are pasted in as they are, so
// answerOf("") is a valid answer that holds none.
std::string answerOf(const std::string& records)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Response><Result>1</Result>" + records + "</Response>";
}

// The values are not escaped, so a caller passes text that is already valid XML. foodType is the
// whole element and not its value: passing "" leaves the element out of the record instead of
// sending an empty one.
std::string feeding(const std::string& id, const std::string& volume, const std::string& foodType = "<FoodType>母乳</FoodType>")
{
    return "<Feeding><RecordID>" + id + "</RecordID><Date>2011-06-10</Date><Time>08:00</Time><Volume>" + volume + "</Volume>"
        + foodType + "<Content></Content></Feeding>";
}

// The defaulted comparison covers each field here, so expecting a row to equal an earlier copy
// also checks its flag, action and updt. Date, Time and Content are not read and need their own
// query.
struct FeedingRow {
    std::int64_t id;
    std::string userId, volume, foodType, action, updt;
    int flag;
    bool operator==(const FeedingRow&) const = default;
};

// The order by RecordID is what lets the tests address rows by position: with ids 5, 7 and 9
// stored, rows[1] is record 7.
std::vector<FeedingRow> feedingRows()
{
    SqliteDatabase db = Database::open();
    SqliteStatement s = db.prepare("SELECT RecordID, UserID, Volume, FoodType, Action, updt, flag FROM feeding ORDER BY RecordID");
    std::vector<FeedingRow> rows;
    while (s.step())
        rows.push_back({ s.integer(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5), static_cast<int>(s.integer(6)) });
    return rows;
}

class Download : public ::testing::Test {
protected:
    void SetUp() override { Database::createEditableCopyOfDatabaseIfNeeded(); }
    // Members are destroyed after TearDown, so waiting here makes sure no worker still uses the
    // temporary home when m_home goes away.
    void TearDown() override { EXPECT_TRUE(platform::Workers::joinAll(60)); }

    velnor::test::TempHome m_home;
};

// The answer brings ids 5, 7 and 9 while 7 is taken locally by a row with volume 50 that is not
// yet sent. Records 5 and 9 are inserted around it, and the 999 the server holds for 7 is dropped.
TEST_F(Download, RowsWhoseKeyExistsAreSkippedAndTheLocalRowWins)
{
    {
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(db.executeScript("INSERT INTO feeding (RecordID, UserID, Date, Volume, FoodType, flag, Action, updt) "
                                     "VALUES (7, 'mum@example.com', '2011-06-09', '50', '水', 0, 'E', '2011-06-09 10:00:00')"));
    }
    const auto local = feedingRows();
    const std::string answer = answerOf(feeding("5", "90") + feeding("7", "999") + feeding("9", "110"));
    EXPECT_EQ(Quovis::DownloadBabyActivity(bytes(answer), "mum@example.com"), 1);

    const auto rows = feedingRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], local[0]);
    for (const auto& row : { rows[0], rows[2] }) {
        EXPECT_EQ(row.userId, "mum@example.com");
        EXPECT_EQ(row.flag, 1);
        EXPECT_EQ(row.action, "A");
        EXPECT_EQ(row.foodType, "母乳");
        // The records in the answer carry no updt, so the stored time is filled in on this side.
        // Nineteen characters is the length of a form like "2011-06-09 10:00:00".
        EXPECT_EQ(row.updt.size(), 19u);
    }
    EXPECT_EQ(rows[0].volume, "90");
    EXPECT_EQ(rows[2].volume, "110");

    // A repeated download inserts nothing new.
    EXPECT_EQ(Quovis::DownloadBabyActivity(bytes(answer), "mum@example.com"), 1);
    EXPECT_EQ(feedingRows(), rows);
}

TEST_F(Download, MissingElementsAndUnusableRecordIdsStoreWhatIsSound)
{
    // A RecordID has to be a whole positive number that fits the column. "12a", an empty text, -3,
    // a missing element and a twenty-digit number beyond 64 bits each drop their own record, while
    // " 3 " is read as 3 once its spaces are trimmed.
    const std::string answer = answerOf(
        feeding("1", "10", "") // FoodType missing: stored empty, the next record keeps its own
        + feeding("2", "20")
        + feeding("12a", "30") + feeding("", "40") + feeding("-3", "50") + feeding("99999999999999999999", "60")
        + "<Feeding><Date>2011-06-10</Date><Volume>70</Volume></Feeding>" // no RecordID at all
        + feeding(" 3 ", "80")
        // A flat layout holding parallel lists also reads record by record.
        + "<Sleeping><RecordID>4</RecordID><RecordID>5</RecordID><Date>2011-06-10</Date><Date>2011-06-11</Date>"
          "<StartTime>21:00</StartTime><StartTime>22:00</StartTime><EndTime>23:00</EndTime></Sleeping>"
        + "<Growth><RecordID>6</RecordID><Date>2011-06-10</Date><Height>52</Height><Weight>4.1</Weight></Growth>"
        + "<Diapers><RecordID>7</RecordID><Color>3</Color></Diapers>"
        + "<Others><RecordID>8</RecordID><Title>bath</Title><StartTime>19:00</StartTime></Others>");
    // Skipped records do not turn the answer into a failure: the code is still the server's 1.
    EXPECT_EQ(Quovis::DownloadBabyActivity(bytes(answer), "dad@example.com"), 1);

    const auto rows = feedingRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ((std::vector<std::int64_t> { rows[0].id, rows[1].id, rows[2].id }), (std::vector<std::int64_t> { 1, 2, 3 }));
    EXPECT_EQ(rows[0].foodType, "");
    EXPECT_EQ(rows[1].foodType, "母乳");
    EXPECT_EQ(rows[2].volume, "80");

    SqliteDatabase db = Database::open();
    SqliteStatement sleeping = db.prepare("SELECT RecordID, Date, StartTime, EndTime, UserID FROM Sleeping ORDER BY RecordID");
    std::vector<std::string> seen;
    while (sleeping.step())
        seen.push_back(std::to_string(sleeping.integer(0)) + " " + sleeping.text(1) + " " + sleeping.text(2) + " " + sleeping.text(3) + " " + sleeping.text(4));
    // The n-th value of each repeated element belongs to the n-th record. There is one EndTime for
    // two records, so record 4 gets 23:00 and record 5 keeps an empty one, which is why two spaces
    // stand between 22:00 and the user.
    EXPECT_EQ(seen, (std::vector<std::string> { "4 2011-06-10 21:00 23:00 dad@example.com", "5 2011-06-11 22:00  dad@example.com" }));
    // Each value comes from a scalar subquery, so the query gives one row even when a table is
    // empty; a missing record then shows up as a wrong text below and not as a failed step.
    SqliteStatement others = db.prepare(
        "SELECT (SELECT Weight FROM Growth WHERE RecordID = 6), (SELECT Color FROM Diapers WHERE RecordID = 7), (SELECT Title || StartTime FROM Others WHERE RecordID = 8)");
    ASSERT_TRUE(others.step());
    EXPECT_EQ(others.text(0), "4.1");
    EXPECT_EQ(others.text(1), "3");
    EXPECT_EQ(others.text(2), "bath19:00");
}

TEST_F(Download, AnswersThatAreNotASuccessStoreNothing)
{
    // The third value is the expected code. 0 covers both an unusable answer and a refusal, while
    // another number such as 2 is handed back as it came; neither stores anything. The cut at 90
    // characters falls inside the first record's closing RecordID tag, so a Result of 1 has
    // already been read and must still not count.
    const std::vector<std::tuple<std::string, std::optional<std::vector<std::uint8_t>>, int>> cases {
        { "no answer", std::nullopt, 0 },
        { "empty body", bytes(""), 0 },
        { "HTML page", bytes("<!DOCTYPE html><html><body>" + feeding("1", "1") + "</body></html>"), 0 },
        { "truncated XML", bytes(answerOf(feeding("1", "1")).substr(0, 90)), 0 },
        { "Result ok", bytes("<Response><Result>ok</Result>" + feeding("1", "1") + "</Response>"), 0 },
        { "wrong root", bytes("<Answer><Result>1</Result>" + feeding("1", "1") + "</Answer>"), 0 },
        { "refused", bytes("<Response><Result>0</Result>" + feeding("1", "1") + "</Response>"), 0 },
        { "another code", bytes("<Response><Result>2</Result>" + feeding("1", "1") + "</Response>"), 2 },
    };
    for (const auto& [name, answer, code] : cases) {
        EXPECT_EQ(Quovis::DownloadBabyActivity(answer, "mum@example.com"), code) << name;
        // The cases share one database, so a row kept by one of them would make the following ones
        // fail too; the name in the message shows where it began.
        EXPECT_TRUE(feedingRows().empty()) << name;
    }
    // No records is not an error: an account that has none yet gets the success code.
    EXPECT_EQ(Quovis::DownloadBabyActivity(bytes(answerOf("")), "mum@example.com"), 1) << "no records at all";
}

TEST_F(Download, TenThousandRecordsWithGapsStoreEverySoundRecord)
{
    std::string records;
    int sound = 0;
    for (int i = 1; i <= 10000; ++i) {
        // Every eleventh id gets a letter in front and is unusable, which leaves 10000 - 909 =
        // 9091 sound records. Every seventh record lacks its FoodType, and at 77 both gaps meet.
        const std::string id = i % 11 == 0 ? "x" + std::to_string(i) : std::to_string(i);
        records += feeding(id, std::to_string(i), i % 7 == 0 ? "" : "<FoodType>F" + std::to_string(i) + "</FoodType>");
        sound += i % 11 != 0;
    }
    EXPECT_EQ(Quovis::DownloadBabyActivity(bytes(answerOf(records)), "mum@example.com"), 1);
    const auto rows = feedingRows();
    ASSERT_EQ(static_cast<int>(rows.size()), sound);
    // Volume and FoodType are derived from the id, so a value that slipped to a neighbour would
    // show. Record 14 has no FoodType and must be empty, not F13 or F15.
    for (const auto& row : rows) {
        ASSERT_EQ(row.volume, std::to_string(row.id));
        ASSERT_EQ(row.foodType, row.id % 7 == 0 ? "" : "F" + std::to_string(row.id));
    }
}

TEST_F(Download, AnAnswerFedInPiecesIsStoredAsAWholeAndARecordBeyondTheLimitIsSkipped)
{
    // With the limit of 1000 bytes passed to the stores below, the 5000 characters of Content
    // alone put this record over it, while its neighbours stay well under.
    const std::string big = "<Feeding><RecordID>2</RecordID><Date>2011-06-10</Date><Content>" + std::string(5000, 'x') + "</Content></Feeding>";
    const std::string answer = answerOf(feeding("1", "10") + big + feeding("3", "30"));
    auto feedInPieces = [](ActivityDownloadStore& store, const std::string& text) {
        // Seven bytes are fewer than the ten of a <RecordID> tag, so tags are split between calls
        // and the store has to carry its state from one piece to the next.
        for (std::size_t at = 0; at < text.size(); at += 7)
            store.feed(std::string_view(text).substr(at, 7));
    };
    {
        ActivityDownloadStore cut("mum@example.com", 1000);
        // Taking 20 characters off leaves just the "<" of the last </Feeding>. Record 1 is
        // complete by then and record 3 is not, yet finish has to give 0 and keep neither.
        feedInPieces(cut, answer.substr(0, answer.size() - 20));
        EXPECT_EQ(cut.finish(), 0);
    }
    EXPECT_TRUE(feedingRows().empty()) << "a cut answer stores nothing, not even the records read before the cut";

    ActivityDownloadStore store("mum@example.com", 1000);
    feedInPieces(store, answer);
    EXPECT_EQ(store.finish(), 1);
    // An oversized record is counted here and leaves the result at 1, so a caller who wants to
    // know about it has to ask for this number.
    EXPECT_EQ(store.skippedOversized(), 1);
    const auto rows = feedingRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].volume, "10");
    EXPECT_EQ(rows[1].volume, "30");
}

// While a restore is pending, an unsent local row that holds a server id moves up and goes to
// the server later; a row already sent (another account's, before this login) stays as it is,
// or the server would get it a second time under its new id.
TEST_F(Download, WhileRestoringOnlyUnsentRowsMakeRoomForTheServersRecords)
{
    {
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(db.executeScript("INSERT INTO feeding (RecordID, UserID, Date, Volume, FoodType, flag, Action, updt) VALUES "
                                     "(1, 'other@example.com', '2011-06-01', '11', '水', 1, 'A', '2011-06-01 10:00:00'), "
                                     "(2, 'mum@example.com', '2011-06-02', '22', '水', 0, 'A', '2011-06-02 10:00:00')"));
        // The mark is what changes the handling of taken ids. Without it, as in the first test, a
        // local row keeps its id whether it was sent or not.
        ASSERT_TRUE(RestorePending::mark(db, "mum@example.com"));
    }
    const auto local = feedingRows();
    EXPECT_EQ(Quovis::DownloadBabyActivity(bytes(answerOf(feeding("1", "90") + feeding("2", "100"))), "mum@example.com"), 1);

    const auto rows = feedingRows();
    ASSERT_EQ(rows.size(), 3u);
    // Record 1 from the server is dropped because a sent row holds its id, so the volume stays 11
    // and does not become 90.
    EXPECT_EQ(rows[0], local[0]) << "the sent row keeps its id and stays sent";
    EXPECT_EQ(rows[1].volume, "100");
    EXPECT_EQ(rows[1].flag, 1);
    FeedingRow moved = local[1];
    // The highest id in use, locally or in the answer, is 2, so the row that makes room gets 3.
    // The copy keeps flag 0, and the row is still picked up by a later upload.
    moved.id = 3;
    EXPECT_EQ(rows[2], moved) << "the unsent row moves above the server's ids, still to be sent";
    SqliteDatabase db = Database::open();
    // Storing the answer successfully also ends the pending restore; no separate call is made for
    // it here.
    EXPECT_FALSE(RestorePending::isPending(db, "mum@example.com"));
}

// Thousands of records are written while the answer is still being read; when the answer or
// the database then fails, or the store is left before the end, none of them is kept.
TEST_F(Download, ALargeAnswerThatFailsAfterManyRecordsKeepsNone)
{
    std::string records;
    for (int i = 1; i <= 3000; ++i)
        records += feeding(std::to_string(i), std::to_string(i));
    const std::string answer = answerOf(records + "<Growth><RecordID>1</RecordID><Height>52</Height></Growth>");
    auto feedInPieces = [](ActivityDownloadStore& store, std::string_view text) {
        // Counts the pieces that feed accepted, so a caller can tell whether the store stopped
        // taking input before the text was used up.
        int accepted = 0;
        for (std::size_t at = 0; at < text.size(); at += 4096)
            accepted += store.feed(text.substr(at, 4096));
        return accepted;
    };
    // Counts both tables, since the answer ends with a Growth record after the feedings. A failed
    // query gives -1, so it cannot pass for an empty database.
    auto storedRows = [] {
        SqliteDatabase db = Database::open();
        SqliteStatement count = db.prepare("SELECT (SELECT COUNT(*) FROM feeding) + (SELECT COUNT(*) FROM Growth)");
        return count.step() ? count.integer(0) : -1;
    };
    {
        ActivityDownloadStore cut("mum@example.com");
        // Thirty characters less ends the text inside the Height of the last record, when all 3000
        // feedings have been read completely.
        feedInPieces(cut, std::string_view(answer).substr(0, answer.size() - 30));
        EXPECT_EQ(cut.finish(), 0);
    }
    EXPECT_EQ(storedRows(), 0) << "cut before its end";
    {
        // finish is not called here: leaving the scope has to be enough to discard what was
        // written so far.
        ActivityDownloadStore left("mum@example.com");
        feedInPieces(left, std::string_view(answer).substr(0, answer.size() / 2));
    }
    EXPECT_EQ(storedRows(), 0) << "left before its end";

    {
        // The trigger makes the database itself fail on record 100, early in the answer. It is
        // created only now because the two stores above must fail for other reasons.
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(db.executeScript("CREATE TRIGGER refused BEFORE INSERT ON feeding WHEN NEW.RecordID = 100 "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    }
    ActivityDownloadStore refused("mum@example.com");
    // Rounds up, since a last partial piece counts as one: 4097 bytes give 2 pieces, and 8192
    // bytes also give 2.
    const int pieces = static_cast<int>((answer.size() + 4095) / 4096);
    EXPECT_LT(feedInPieces(refused, answer), pieces) << "the reading stops once the database has refused a row";
    EXPECT_EQ(refused.finish(), 0);
    EXPECT_EQ(storedRows(), 0) << "a row the database refused";
}

// Keeps each report in order instead of just the last one, so comparing with a list of one value
// also proves that the delegate was told exactly once.
class RecordingDelegate : public QuovisDelegate {
public:
    void DownloadActivitiesFinish(bool finished) override { results.push_back(finished); }
    std::vector<bool> results;
};

class DownloadInstance : public Download {
protected:
    // Starts a download, drops every reference to it, and runs the main loop until it ends.
    std::weak_ptr<Quovis> runDownload(const std::shared_ptr<QuovisDelegate>& delegate, const std::string& userId = "mum@example.com")
    {
        // Only a weak reference is kept, because its expiry is the sign that the download has
        // ended and let go of itself; a shared one held here would keep the loop below waiting
        // until its time is up. The lock can fail if the download is already over, hence the test
        // before setting the delegate.
        std::weak_ptr<Quovis> download = Quovis::StartDownload(userId);
        if (auto d = download.lock())
            d->setDelegate(delegate);
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return download.expired(); }, 30));
        return download;
    }
};

TEST_F(DownloadInstance, TellsItsDelegateOnceAndReleasesItself)
{
    CannedDataServer server([](const std::string& path, const CannedDataServer::Fields&) -> std::optional<std::string> {
        if (path.ends_with("DownloadBabyActivities.php"))
            return answerOf(feeding("5", "90"));
        return "<Response><Result>0</Result></Response>";
    });
    Settings::shared().set(Settings::DataServerBase, server.dataBase());
    auto delegate = std::make_shared<RecordingDelegate>();
    runDownload(delegate);
    EXPECT_EQ(delegate->results, std::vector<bool> { true });
    ASSERT_EQ(feedingRows().size(), 1u);

    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    // The server keeps the fields but not the path, and other requests may follow the download, so
    // only the first one is compared. The comparison is of the whole map, so an additional field
    // would fail it.
    const auto& first = requests.front();
    EXPECT_EQ(first, (CannedDataServer::Fields { { "UserID", "mum@example.com" }, { "Date", "0000-00-00" } }));
}

TEST_F(DownloadInstance, AFailedOrRefusedDownloadReportsNo)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    // Nothing is expected to listen on this loopback port, so the connection itself fails. The
    // second download reaches a server that refuses; one delegate serves both, which gives the two
    // false values in order.
    Settings::shared().set(Settings::DataServerBase, "http://127.0.0.1:9/data/");
    runDownload(delegate);

    CannedDataServer refusing([](const std::string&, const CannedDataServer::Fields&) -> std::optional<std::string> {
        return "<Response><Result>0</Result></Response>";
    });
    Settings::shared().set(Settings::DataServerBase, refusing.dataBase());
    runDownload(delegate);
    EXPECT_EQ(delegate->results, (std::vector<bool> { false, false }));
    EXPECT_TRUE(feedingRows().empty());

    // A delegate that is gone is never called and the download still ends.
    auto gone = std::make_shared<RecordingDelegate>();
    std::weak_ptr<Quovis> download = Quovis::StartDownload("mum@example.com");
    download.lock()->setDelegate(gone);
    gone.reset();
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return download.expired(); }, 30));
}

// An account whose records answer is larger than an answer may be: the download takes it
// whole, record by record, skips the one record beyond the size of a record and ends the
// pending restore; the same answer asked for in memory is still refused.
TEST_F(DownloadInstance, AnAnswerBeyondTheAnswerLimitRestoresEveryRecordButAnOversizedOne)
{
    velnor::test::BackendProcess backend;
    ASSERT_EQ(backend.registerAccount("mum@example.com", "secret-1", "mum"), 1);
    Settings::shared().set(Settings::DataServerBase, backend.dataBase());
    // 280 notes of 65520 characters make at least 18,345,600 bytes. Each content, with its id in
    // front, stays below 64 KiB, so the answer is too large as a whole but no feeding is too large
    // by itself.
    constexpr int feedings = 280;
    const std::string note(64 * 1024 - 16, 'n');
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((backend.dataDir() / "backend.sqlite").c_str(), &db), SQLITE_OK);
        // The running backend uses the same database file, so a lock it holds is waited for, up to
        // ten seconds, instead of failing the insert at once.
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt* insert = nullptr;
        // The email is selected from the account table, so the account has to be registered first.
        // Parameter 2 fills both the record id and the volume, which the check of the downloaded
        // rows relies on.
        ASSERT_EQ(sqlite3_prepare_v2(db,
                      "INSERT INTO activity (email, kind, record_id, date, volume, title, content, action, received) "
                      "SELECT email, ?1, ?2, '2011-06-10', ?2, ?3, ?4, 'A', 0 FROM account WHERE email = 'mum@example.com'",
                      -1, &insert, nullptr),
            SQLITE_OK);
        // SQLITE_STATIC means SQLite does not copy the texts, so they must live until the step is
        // done. They do, even as temporaries in the call, because the step runs before add
        // returns; the next call resets the statement before it binds new ones.
        auto add = [&](const char* kind, int id, const std::string& title, const std::string& content) {
            sqlite3_reset(insert);
            sqlite3_bind_text(insert, 1, kind, -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 2, id);
            sqlite3_bind_text(insert, 3, title.c_str(), static_cast<int>(title.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 4, content.c_str(), static_cast<int>(content.size()), SQLITE_STATIC);
            return sqlite3_step(insert) == SQLITE_DONE;
        };
        ASSERT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
        for (int id = 1; id <= feedings; ++id)
            ASSERT_TRUE(add("F", id, "", std::to_string(id) + note));
        // Only written here: the data server keeps what it receives far smaller.
        const std::string huge(ActivityDownloadStore::MaxRecordBytes + 1, 'h');
        ASSERT_TRUE(add("O", 1, "bath", "small"));
        ASSERT_TRUE(add("O", 2, "huge", huge));
        ASSERT_TRUE(add("O", 3, "walk", "after the huge one"));
        ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        // The statement has to go before the connection: sqlite3_close refuses to close one that
        // still has statements.
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    {
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(RestorePending::mark(db, "mum@example.com"));
    }

    // The limit applies to the whole process, so it is put back right after the download. The
    // plain request just below shows that it is in force, and the download has to succeed under
    // it.
    platform::HttpClient::setMaxBodyBytes(AnswerDocument::MaxBytes);
    EXPECT_FALSE(HttpUploadFileManager::HttpPost(backend.dataBase() + "DownloadBabyActivities.php", { { "UserID", "mum@example.com" }, { "Date", "0000-00-00" } }))
        << "an answer asked for in memory keeps the limit";
    auto delegate = std::make_shared<RecordingDelegate>();
    runDownload(delegate);
    platform::HttpClient::setMaxBodyBytes(platform::HttpClient::MaxBodyBytes);
    EXPECT_EQ(delegate->results, std::vector<bool> { true });

    const auto rows = feedingRows();
    ASSERT_EQ(static_cast<int>(rows.size()), feedings);
    SqliteDatabase db = Database::open();
    SqliteStatement content = db.prepare("SELECT sum(length(Content)) FROM feeding");
    ASSERT_TRUE(content.step());
    // The notes are plain ASCII, so the characters counted by length equal bytes. The stored
    // content alone exceeds the limit, which proves that the answer did.
    EXPECT_GT(content.integer(0), static_cast<std::int64_t>(AnswerDocument::MaxBytes));
    for (const auto& row : rows)
        ASSERT_EQ(row.volume, std::to_string(row.id));
    SqliteStatement others = db.prepare("SELECT RecordID, Title, Content FROM Others ORDER BY RecordID");
    std::vector<std::string> seen;
    while (others.step())
        seen.push_back(std::to_string(others.integer(0)) + " " + others.text(1) + " " + others.text(2));
    EXPECT_EQ(seen, (std::vector<std::string> { "1 bath small", "3 walk after the huge one" }));
    // A skipped oversized record does not hold the restore open.
    EXPECT_FALSE(RestorePending::isPending(db, "mum@example.com"));
}

// An answer that never ends: garbage from its first byte is refused there, before any of it is
// kept; one that opens as the records document is kept until the device would have less free
// than the margin. Either way the download reports no, and the restore stays pending.
TEST_F(DownloadInstance, AnEndlessAnswerIsRefusedAtItsFirstBytesOrBeforeTheDiskFills)
{
    constexpr std::uint64_t margin = HttpUploadFileManager::SpoolKeepsFreeBytes;
    // The device has room for the margin and 24 MiB more, which bounds how much of an endless
    // answer can be kept before the download must give up.
    velnor::test::SmallDisk disk(m_home.documents(), margin + (std::uint64_t(24) << 20));
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    // SetUp made its database before the small disk took the place of the documents folder, so it
    // is made again there.
    Database::createEditableCopyOfDatabaseIfNeeded();
    {
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(RestorePending::mark(db, "mum@example.com"));
    }
    // opening is sent once and repeated after it without end. keptUntilTheMargin tells which of
    // the two refusals is expected, and so which limit and log message are checked.
    struct Endless {
        const char* name;
        std::string opening;
        std::string repeated;
        bool keptUntilTheMargin;
    };
    std::string garbage(64 << 10, '\0');
    // The bytes are computed from their position, so they look irregular but are the same on every
    // run.
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 2654435761u) >> 13);
    // The third answer is sound XML so far and can be refused for its root alone. The last one
    // opens correctly and repeats elements inside a Feeding that is never closed, so nothing in
    // its form stops it early.
    const Endless answers[] = {
        { "garbage", "", garbage, false },
        { "an HTML page", "<!DOCTYPE html><html><body>", std::string(64 << 10, 'x'), false },
        { "another root", "<?xml version=\"1.0\"?><Answer>", std::string(64 << 10, ' '), false },
        { "records without end", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Response><Result>1</Result><Feeding>",
            "<RecordID>1</RecordID><Content>" + std::string(64 << 10, 'n') + "</Content>", true },
    };
    const auto log = m_home.path() / "endless.log";
    for (const Endless& endless : answers) {
        SCOPED_TRACE(endless.name);
        // Each case starts with a new log, or a message from the case before could satisfy the
        // search below.
        std::filesystem::remove(log);
        platform::Log::setFile(log);
        httplib::Server server;
        server.Post(R"(/data/(.*))", [&endless](const httplib::Request& request, httplib::Response& response) {
            if (!request.path.ends_with("DownloadBabyActivities.php")) {
                response.set_content(CannedDataServer::success(), "text/xml");
                return;
            }
            response.set_chunked_content_provider("text/xml", [&endless](std::size_t offset, httplib::DataSink& sink) {
                // The offset is 0 only until something has been written. An empty opening is
                // passed over, so that the first write already carries bytes.
                const std::string& piece = offset == 0 && !endless.opening.empty() ? endless.opening : endless.repeated;
                // write gives false once the client has closed the connection, and passing that on
                // ends the answer.
                return sink.write(piece.data(), piece.size());
            });
        });
        const int port = server.bind_to_any_port("127.0.0.1");
        std::thread serving = velnor::test::serveInBackground(server);
        Settings::shared().set(Settings::DataServerBase, "http://127.0.0.1:" + std::to_string(port) + "/data/");

        const std::uint64_t freeBefore = disk.freeBytes();
        std::atomic<bool> done = false;
        std::atomic<std::uint64_t> leastFree = freeBefore;
        // The answer's file is gone again by the end, so its size can only be seen while the
        // transfer runs. This thread keeps the lowest free space it sees, sampling every 200
        // microseconds; the main thread reads it after the join.
        std::thread watching([&] {
            while (!done) {
                leastFree = std::min<std::uint64_t>(leastFree, disk.freeBytes());
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        auto delegate = std::make_shared<RecordingDelegate>();
        runDownload(delegate);
        // The transfer's thread holds the file until it has ended too.
        EXPECT_TRUE(platform::Workers::joinAll(30));
        done = true;
        watching.join();
        // The handlers refer to server and endless, so the serving thread has to end before this
        // pass of the loop does.
        server.stop();
        serving.join();

        EXPECT_EQ(delegate->results, std::vector<bool> { false });
        platform::Log::flush();
        std::ifstream logFile(log);
        const std::string logged((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
        if (endless.keptUntilTheMargin) {
            // The 64 KiB of slack in these checks allows for small writes to the same device that
            // are not part of the answer.
            EXPECT_GE(leastFree, margin - (std::uint64_t(1) << 16)) << "the device kept its free space";
            EXPECT_NE(logged.find("would leave less than 64 MB free"), std::string::npos) << logged;
        } else {
            EXPECT_GE(leastFree, freeBefore - (std::uint64_t(1) << 16)) << "nothing of the answer was kept";
            EXPECT_NE(logged.find("does not open as the records document"), std::string::npos) << logged;
        }
        EXPECT_GE(disk.freeBytes(), freeBefore - (std::uint64_t(1) << 16)) << "the answer's file is gone";
        SqliteDatabase db = Database::open();
        EXPECT_TRUE(RestorePending::isPending(db, "mum@example.com"));
    }
    // Logging leaves the file before the temporary home that holds it is removed.
    platform::Log::setFile({});
    EXPECT_TRUE(feedingRows().empty());
}

// Rows sent by one device come back on another with their values unchanged, already sent.
TEST_F(DownloadInstance, RecordsUploadedFromOneDeviceComeBackOnAnother)
{
    velnor::test::BackendProcess backend;
    ASSERT_EQ(backend.registerAccount("mum@example.com", "secret-1", "mum"), 1);
    Settings::shared().set(Settings::DataServerBase, backend.dataBase());
    // Holds characters that form encoding or XML treats specially, a literal %20 and multi-byte
    // text. A step that encodes once too often or too seldom would change it on the way.
    const std::string tricky = "a&b=c+d#e %20 ' \" <x> 中文";
    {
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(db.execute("INSERT INTO feeding (RecordID, UserID, Date, Time, Volume, FoodType, Content, Action, updt) "
                               "VALUES (41, 'mum@example.com', '2011-06-10', '08:00', '120', ?1, ?1, 'A', '2011-06-10 08:00:00')",
            { tricky }));
        // The action D marks this record as deleted. It is uploaded along with the other one, so
        // the server learns of it and must leave it out of its answer.
        ASSERT_TRUE(db.executeScript(
            "INSERT INTO Others (RecordID, UserID, Date, Title, StartTime, EndTime, Content, Action, updt) "
            "VALUES (42, 'mum@example.com', '2011-06-10', 'gone', '19:00', '19:20', '', 'D', '2011-06-10 19:00:00')"));
    }
    // On a worker, whose connection closes with it, so the backend stops without waiting.
    Quovis::UploadData();
    ASSERT_TRUE(platform::Workers::joinAll(30));

    // From here on this is the home in use, with a new and empty database, so the rows found below
    // can only have come from the backend.
    velnor::test::TempHome otherDevice;
    Database::createEditableCopyOfDatabaseIfNeeded();
    auto delegate = std::make_shared<RecordingDelegate>();
    runDownload(delegate);
    EXPECT_EQ(delegate->results, std::vector<bool> { true });
    const auto rows = feedingRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 41);
    EXPECT_EQ(rows[0].foodType, tricky);
    EXPECT_EQ(rows[0].flag, 1);
    EXPECT_EQ(rows[0].userId, "mum@example.com");

    SqliteDatabase db = Database::open();
    SqliteStatement others = db.prepare("SELECT count(*) FROM Others");
    ASSERT_TRUE(others.step());
    EXPECT_EQ(others.integer(0), 0) << "a deleted record does not come back";
}

}

TEST_F(DownloadInstance, ALargeAnswerTellsHowMuchOfItHasArrived)
{
    std::string records;
    for (int id = 1; id <= 3000; ++id)
        records += feeding(std::to_string(id), "90");
    const std::string answer = answerOf(records);
    // More than three steps' worth of bytes leaves room for several progress reports, of which at
    // least two are needed to see them grow.
    ASSERT_GT(answer.size(), 3 * static_cast<std::size_t>(HttpUploadFileManager::SpooledProgressStep));
    CannedDataServer server([&](const std::string& path, const CannedDataServer::Fields&) -> std::optional<std::string> {
        if (path.ends_with("DownloadBabyActivities.php"))
            return answer;
        return "<Response><Result>0</Result></Response>";
    });
    Settings::shared().set(Settings::DataServerBase, server.dataBase());
    std::vector<std::pair<std::int64_t, std::int64_t>> told;
    auto delegate = std::make_shared<RecordingDelegate>();
    {
        std::weak_ptr<Quovis> download = Quovis::StartDownload("mum@example.com");
        download.lock()->setDelegate(delegate);
        // Set after the start but before the main loop runs. told is declared outside this block,
        // so it outlives the download that writes to it.
        download.lock()->setProgress([&](std::int64_t received, std::int64_t expected) { told.emplace_back(received, expected); });
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return download.expired(); }, 30));
    }
    EXPECT_EQ(delegate->results, std::vector<bool> { true });
    ASSERT_GE(told.size(), 2u);
    for (std::size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].second, static_cast<std::int64_t>(answer.size())) << "the answer's length is known";
        EXPECT_LE(told[i].first, told[i].second);
        if (i > 0) {
            // Each report has to be larger than the one before; repeating the same amount counts
            // as a failure.
            EXPECT_GT(told[i].first, told[i - 1].first);
        }
    }
}
