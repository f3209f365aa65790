/*
 * Runs the record store against a real SQLite database: rows are added, edited, moved and deleted
 * through the store, then read back through its day lists and straight from the tables, where the
 * bookkeeping columns show. Day lists come by column with the record ids first, and a test takes a
 * new row's id from there to edit or delete it. Adding, editing and deleting start an upload in
 * the background, so tests that count requests or remove the database file wait for it first. The
 * last tests cover date stepping and age text, which lean on the fixture's clock and zone.
 */
#include "app/model/records/store/Track_SqliteObject.h"

#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/core/DateFields.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/records/RecordKind.h"
#include "tests/app/model/records/RecordStoreFixture.h"
#include "tests/app/model/server/CannedDataServer.h"

#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using Fields = Track_SqliteObject::Fields;

// Turns one column of a day list into plain strings in row order, so that it can be compared with
// literals whatever type the cells hold.
std::vector<std::string> texts(const Track_SqliteObject::Column& column)
{
    std::vector<std::string> out;
    for (const auto& value : column)
        out.push_back(Track_SqliteObject::textOf(value));
    return out;
}

// TEST_F names the suite after its fixture class; this empty subclass gives the store's tests a
// name of their own.
class TrackSqliteObject : public velnor::test::RecordStoreFixture {
};

struct KindCase {
    int code;
    const char* table;
    Fields fields;
    // The expected day list after RecordID, in column order.
    std::vector<std::string> dayList;
    // What GetDate returns: the times alone, without the RecordID. Sleeping and Others have a
    // start and an end, the other kinds a single time.
    std::vector<std::string> dayView;
};

TEST_F(TrackSqliteObject, AddedRowsAreListedForTheirDayWithTheUploadMarkers)
{
    const std::vector<KindCase> cases {
        { 0, "Sleeping", { { "Date", "2011-06-10" }, { "StartTime", "21:05" }, { "EndTime", "23:40" }, { "Content", "ok" } },
            { "21:05", "23:40", "ok" }, { "21:05", "23:40" } },
        { 1, "feeding", { { "Date", "2011-06-10" }, { "Time", "08:00" }, { "Volume", "120" }, { "FoodType", "母乳" }, { "Content", "" } },
            { "08:00", "120", "母乳", "" }, { "08:00" } },
        { 2, "Growth", { { "Date", "2011-06-10" }, { "Time", "09:30" }, { "Height", "52.5" }, { "Weight", "4.1" }, { "Content", "c" } },
            { "09:30", "52.5", "4.1", "c" }, { "09:30" } },
        { 3, "Diapers", { { "Date", "2011-06-10" }, { "Time", "10:15" }, { "Color", "3" }, { "Content", "d" } },
            { "10:15", "3", "d" }, { "10:15" } },
        { 4, "Others", { { "Date", "2011-06-10" }, { "Title", "洗澡" }, { "StartTime", "19:00" }, { "EndTime", "19:20" }, { "Content", "e" } },
            { "洗澡", "19:00", "19:20", "e" }, { "19:00", "19:20" } },
    };
    auto& store = Track_SqliteObject::mySql();
    // The kinds share one date, yet each list must hold exactly one row, which shows that a code
    // reads its own table only.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        store.addNewSource(c.fields, c.code);
        const auto list = store.GetDateSource("2011-06-10", c.code);
        // The outer index is the column and the inner one the row. The extra column is the
        // RecordID at index 0, so the expected texts start at index 1.
        ASSERT_EQ(list.size(), c.dayList.size() + 1);
        ASSERT_EQ(list[0].size(), 1u);
        const std::int64_t id = Track_SqliteObject::integerOf(list[0][0]);
        EXPECT_GT(id, 0);
        for (std::size_t i = 0; i < c.dayList.size(); ++i)
            EXPECT_EQ(texts(list[i + 1]), std::vector<std::string> { c.dayList[i] });

        const auto view = store.GetDate("2011-06-10", c.code);
        ASSERT_EQ(view.size(), c.dayView.size());
        for (std::size_t i = 0; i < c.dayView.size(); ++i)
            EXPECT_EQ(texts(view[i]), std::vector<std::string> { c.dayView[i] });

        auto row = rowState(c.table, id);
        EXPECT_EQ(row.userId, "mum@example.com");
        EXPECT_EQ(row.action, "A");
        // The fixture's data server cannot be reached, so the row stays unsent.
        EXPECT_EQ(row.flag, 0);
        EXPECT_EQ(row.updt, "2011-06-10 21:05:33");
        // A known kind without rows still gives its columns, each empty, so index 0 can be read
        // here.
        EXPECT_TRUE(store.GetDateSource("2011-06-11", c.code)[0].empty());
    }
}

TEST_F(TrackSqliteObject, EditsMoveRowsToTheirNewDayAndDeletedRowsAreLeftOut)
{
    auto& store = Track_SqliteObject::mySql();
    store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "08:00" }, { "Volume", "90" } }, 1);
    store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "11:00" }, { "Volume", "100" } }, 1);
    const auto first = store.GetDateSource("2011-06-10", 1);
    ASSERT_EQ(first[0].size(), 2u);
    const std::int64_t moved = Track_SqliteObject::integerOf(first[0][0]);
    const std::int64_t deleted = Track_SqliteObject::integerOf(first[0][1]);
    // Both rows are marked as sent first. Without this their flag would be 0 already, and the
    // checks below could not show that an edit and a deletion make a row unsent again.
    setRowSent("feeding", moved);
    setRowSent("feeding", deleted);

    // A new time tells the two stamps apart: the edited row must carry this one, the deleted row
    // the old one.
    setClock(2011, 6, 11, 7, 0, 1);
    store.updateSource({ { "Date", "2011-06-11" }, { "Time", "07:30" }, { "Volume", "95" }, { "FoodType", "奶粉" } }, 1, moved);
    store.deleteSource(deleted, 1);

    // The day is empty for two reasons: one row moved to the next day, the other is only marked as
    // deleted.
    EXPECT_TRUE(store.GetDateSource("2011-06-10", 1)[0].empty());
    EXPECT_TRUE(store.GetDate("2011-06-10", 1)[0].empty());
    const auto next = store.GetDateSource("2011-06-11", 1);
    ASSERT_EQ(next[0].size(), 1u);
    // The move keeps the RecordID: the row is updated in place, not deleted and added anew.
    EXPECT_EQ(Track_SqliteObject::integerOf(next[0][0]), moved);
    EXPECT_EQ(texts(next[3]), std::vector<std::string> { "奶粉" });

    auto edited = rowState("feeding", moved);
    EXPECT_EQ(edited.action, "E");
    EXPECT_EQ(edited.flag, 0);
    EXPECT_EQ(edited.updt, "2011-06-11 07:00:01");
    // The deleted row is still in its table with Action "D" and flag 0. It has to stay there,
    // since the deletion itself is still to be uploaded.
    auto gone = rowState("feeding", deleted);
    EXPECT_EQ(gone.action, "D");
    EXPECT_EQ(gone.flag, 0);
    EXPECT_EQ(gone.updt, "2011-06-10 21:05:33") << "a deletion keeps the time of the last edit";
}

// Later change wins between devices: a change made within the millisecond of the state it
// changes, or after the clock was set back, must still be the later one.
TEST_F(TrackSqliteObject, AnEditOrDeletionIsAlwaysStampedLaterThanTheStateItChanges)
{
    auto& store = Track_SqliteObject::mySql();
    // Reads the Changed stamp straight from the table, as the day lists do not carry it. A missing
    // row gives -1.
    const auto changedOf = [](std::int64_t id) {
        SqliteDatabase db = Database::open();
        SqliteStatement s = db.prepare("SELECT Changed FROM feeding WHERE RecordID = ?1");
        s.bind(1, id);
        return s.step() ? s.integer(0) : -1;
    };
    store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "08:00" }, { "Volume", "90" } }, 1);
    const std::int64_t id = Track_SqliteObject::integerOf(store.GetDateSource("2011-06-10", 1)[0][0]);
    const std::int64_t added = changedOf(id);
    store.updateSource({ { "Date", "2011-06-10" }, { "Time", "08:00" }, { "Volume", "95" } }, 1, id);
    const std::int64_t edited = changedOf(id);
    // The clock is not moved between the two writes, so a bare copy of its time could be equal in
    // both. The stamp must therefore also look at the one it replaces.
    EXPECT_GT(edited, added) << "an edit in the same millisecond";
    // From 21:05:33 back to 20:00:00: the clock now reads less than the stamp already stored, and
    // the deletion must still come out higher.
    setClock(2011, 6, 10, 20, 0, 0);
    setRowSent("feeding", id);
    store.deleteSource(id, 1);
    EXPECT_GT(changedOf(id), edited) << "a deletion after the clock went back an hour";
}

TEST_F(TrackSqliteObject, DiaperColourIsStoredAsTheTextOfItsIntegerValue)
{
    // Leading blanks are skipped and digits read up to the first other character, so " 7x" is
    // stored as "7". Text without a leading number, the empty one included, becomes "0".
    const std::vector<std::pair<std::string, std::string>> cases {
        { "3", "3" }, { "12", "12" }, { "braun", "0" }, { "", "0" }, { " 7x", "7" },
    };
    auto& store = Track_SqliteObject::mySql();
    for (const auto& [given, stored] : cases) {
        store.addNewSource({ { "Date", "2011-06-12" }, { "Time", "10:00" }, { "Color", given } }, 3);
        const auto list = store.GetDateSource("2011-06-12", 3);
        // Each round adds another row with the same day and time, so the newest is the last in the
        // column.
        EXPECT_EQ(Track_SqliteObject::textOf(list[2].back()), stored) << given;
    }
}

TEST_F(TrackSqliteObject, AnEditWhoseColourIsNoNumberKeepsTheStoredColour)
{
    {
        // Written by SQL because the store would turn "abc" into "0" when adding. The connection
        // closes with the block, before the store writes.
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(db.executeScript("INSERT INTO Diapers (RecordID, Date, Time, Color) VALUES (1, '2011-06-12', '10:00', 'abc'), (2, '2011-06-12', '11:00', '3')"));
    }
    auto& store = Track_SqliteObject::mySql();
    // The edits build on each other: row 1 keeps "abc" through two edits and only the last one, a
    // real number, replaces it. An empty colour keeps the old value here, while in an added row it
    // becomes "0".
    const std::vector<std::tuple<std::int64_t, std::string, std::string>> edits {
        { 1, "abc", "abc" }, { 1, "", "abc" }, { 2, "grün", "3" }, { 2, " 4x", "4" }, { 1, "2", "2" },
    };
    for (const auto& [id, given, stored] : edits) {
        ASSERT_TRUE(store.updateSource({ { "Date", "2011-06-12" }, { "Time", "10:00" }, { "Color", given }, { "Content", "n" } }, 3, id));
        SqliteDatabase db = Database::open();
        SqliteStatement row = db.prepare("SELECT Color, Content, Action FROM Diapers WHERE RecordID = ?1");
        row.bind(1, id);
        ASSERT_TRUE(row.step());
        // Content and Action must change even when the colour is kept, so the edit as a whole is
        // not dropped.
        EXPECT_EQ(row.text(0) + " " + row.text(1) + " " + row.text(2), stored + " n E") << given;
    }
}

TEST_F(TrackSqliteObject, QuotesAndStatementTextInValuesAreStoredUnchanged)
{
    auto& store = Track_SqliteObject::mySql();
    const std::string title = "O'Neil's \"bath\"";
    // Pasted into the statement, this text would close the literal and end the command. It can
    // only come back unchanged if the values are bound.
    const std::string note = "'); DROP TABLE Others; --";
    store.addNewSource({ { "Date", "2011-06-10" }, { "Title", title }, { "StartTime", "19:00" }, { "EndTime", "19:30" }, { "Content", note } }, 4);
    const auto list = store.GetDateSource("2011-06-10", 4);
    ASSERT_EQ(list[0].size(), 1u);
    EXPECT_EQ(Track_SqliteObject::textOf(list[1][0]), title);
    EXPECT_EQ(Track_SqliteObject::textOf(list[4][0]), note);
    // The day text is bound too: a quote in it finds nothing instead of failing the statement.
    EXPECT_TRUE(store.GetDateSource("2011-06-10' OR '1'='1", 4)[0].empty());
}

TEST_F(TrackSqliteObject, UnknownKindsAndAMissingDatabaseGiveEmptyDays)
{
    auto& store = Track_SqliteObject::mySql();
    store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "08:00" } }, 1);
    // An unknown kind gives no columns at all, so index 0 must not be read; a known kind on an
    // empty day gives empty columns.
    EXPECT_TRUE(store.GetDateSource("2011-06-10", 5).empty());
    EXPECT_TRUE(store.GetDate("2011-06-10", -1).empty());
    store.addNewSource({ { "Date", "2011-06-10" } }, 7); // selects no table, changes nothing
    EXPECT_EQ(store.GetDateSource("2011-06-10", 1)[0].size(), 1u);

    // An upload still running could put the database file back between its removal and the read
    // that expects it to be gone.
    waitForUploads();
    std::filesystem::remove(Database::path());
    EXPECT_TRUE(store.GetDateSource("2011-06-10", 1).empty());
    store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "08:00" } }, 1);
    store.deleteSource(1, 1);
    // The writes still start their upload, which makes a fresh copy of the seed; the writes
    // themselves went nowhere.
    waitForUploads();
    EXPECT_TRUE(std::filesystem::exists(Database::path()));
    const auto day = store.GetDateSource("2011-06-10", 1);
    // Five columns show that the new database can be read, and the empty first one that neither
    // write reached it.
    ASSERT_EQ(day.size(), 5u);
    EXPECT_TRUE(day[0].empty());
}

TEST_F(TrackSqliteObject, ADaysRowsHandedOverOneByOneAreTheListsRowsAndAFailedReadSaysSo)
{
    auto& store = Track_SqliteObject::mySql();
    store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "08:00" }, { "Volume", "90ml" }, { "Content", "a" } }, 1);
    store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "09:30" }, { "Content", "gone" } }, 1);
    store.addNewSource({ { "Date", "2011-06-11" }, { "Time", "10:00" } }, 1);
    store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "07:15" }, { "FoodType", "奶粉" } }, 1);
    // Deletes the 09:30 row, the second one added. What is left for the day is 08:00 and then
    // 07:15: rows come in the order they were added, not by time.
    store.deleteSource(Track_SqliteObject::integerOf(store.GetDateSource("2011-06-10", 1)[0].at(1)), 1);
    const auto list = store.GetDateSource("2011-06-10", 1);

    using Rows = std::vector<std::vector<std::string>>;
    // Collects the rows that eachDayRow hands over and passes its result out through whole. The
    // cells are copied to strings inside the callback, so nothing refers to the statement's
    // current row later.
    auto handed = [&](RecordTables::Columns columns, int kind, bool& whole) {
        Rows rows;
        whole = store.eachDayRow("2011-06-10", kind, columns, [&](const SqliteStatement& row) {
            rows.emplace_back();
            for (int c = 0; c < row.columnCount(); ++c)
                rows.back().emplace_back(row.textView(c));
        });
        return rows;
    };
    bool whole = false;
    Rows expected;
    // Turns the list's columns into rows, so that both ways of reading can be compared cell by
    // cell.
    for (std::size_t r = 0; r < list[0].size(); ++r) {
        expected.emplace_back();
        for (const auto& column : list)
            expected.back().push_back(Track_SqliteObject::textOf(column[r]));
    }
    EXPECT_EQ(handed(RecordTables::Columns::DayList, 1, whole), expected);
    EXPECT_TRUE(whole);
    EXPECT_EQ(handed(RecordTables::Columns::DayView, 1, whole), (Rows { { "08:00" }, { "07:15" } }));
    EXPECT_TRUE(whole);

    EXPECT_TRUE(handed(RecordTables::Columns::DayView, 9, whole).empty());
    // The rows alone cannot tell an empty day from a failed read, as both hand over nothing; only
    // the returned flag can.
    EXPECT_FALSE(whole) << "no such kind";
    {
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(db.execute("DROP TABLE Growth"));
    }
    EXPECT_TRUE(handed(RecordTables::Columns::DayView, 2, whole).empty());
    EXPECT_FALSE(whole) << "a table that cannot be read";
}

TEST_F(TrackSqliteObject, EveryWriteUploadsTheNewestUnsentRowOfItsKind)
{
    velnor::test::CannedDataServer server;
    Settings::shared().set(Settings::DataServerBase, server.dataBase());
    auto& store = Track_SqliteObject::mySql();
    // Store codes run Sleeping, Feeding, Growth, Diapers, Others; each write sends its own kind.
    const std::vector<std::pair<int, std::string>> kinds { { 0, "S" }, { 1, "F" }, { 2, "G" }, { 3, "D" }, { 4, "O" } };
    for (const auto& [code, event] : kinds) {
        SCOPED_TRACE(event);
        // Date and Content are the fields that all five tables share, so one set of values serves
        // each kind.
        store.addNewSource({ { "Date", "2011-06-10" }, { "Content", "added" } }, code);
        // Waiting after each write lets its upload finish before the next write changes the same
        // row. Otherwise the requests need not show "A", "E" and "D" one by one.
        waitForUploads();
        const auto id = Track_SqliteObject::integerOf(store.GetDateSource("2011-06-10", code)[0].back());
        store.updateSource({ { "Date", "2011-06-10" }, { "Content", "edited" } }, code, id);
        waitForUploads();
        store.deleteSource(id, code);
        waitForUploads();

        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 3u);
        const std::vector<std::string> actions { "A", "E", "D" };
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(requests[i].at("Event"), event);
            EXPECT_EQ(requests[i].at("RecordID"), std::to_string(id));
            EXPECT_EQ(requests[i].at("Action"), actions[i]);
        }
        // The server's answer marks the row as sent, the deleted one too.
        EXPECT_EQ(rowState(RecordKinds::forStoreCode(code)->table, id).flag, 1);
        // The next kind counts its three requests from zero.
        server.clearRequests();
    }
}

// A sleep of three days written as its first day's piece, the last day's and the whole day
// between. A piece the database refuses keeps every other piece of the save (and the record an
// edit would have replaced) off the device; a save that is stored sends each of its pieces.
TEST_F(TrackSqliteObject, APeriodIsSavedWholeOrNotAtAllAndEachOfItsPiecesIsSent)
{
    velnor::test::CannedDataServer server;
    Settings::shared().set(Settings::DataServerBase, server.dataBase());
    auto& store = Track_SqliteObject::mySql();
    ASSERT_TRUE(store.addNewSource({ { "Date", "2011-06-10" }, { "StartTime", "01:00" }, { "EndTime", "02:00" }, { "Content", "old" } }, 0));
    waitForUploads();
    server.clearRequests();
    const std::int64_t kept = Track_SqliteObject::integerOf(store.GetDateSource("2011-06-10", 0)[0].at(0));
    {
        SqliteDatabase db = Database::open();
        // Only the whole day in between, 00:00 to 23:59 on 06-08, meets the condition. It is
        // written last, after the first and last day, and SQLite's ABORT undoes just the refused
        // statement. The two earlier pieces disappear only if the save rolls back as a whole.
        ASSERT_TRUE(db.executeScript("CREATE TRIGGER refused_day BEFORE INSERT ON Sleeping WHEN NEW.StartTime = '00:00' AND NEW.EndTime = '23:59'"
                                     " BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    }
    RecordDraft night { RecordKind::Sleeping, { 2011, 6, 7, 22, 0 }, { 2011, 6, 9, 5, 0 }, { { "Content", "夜里" } }, std::nullopt, { 2011, 6, 10, 0, 0 } };
    RecordDraft edit = night;
    // The same period again, now replacing the stored record, so the save also has a deletion to
    // take back.
    edit.edited = kept;
    for (const RecordDraft& draft : { night, edit }) {
        EXPECT_EQ(store.save(draft), Track_SqliteObject::SaveOutcome::NotStored);
        EXPECT_EQ(store.lastWriteProblem(), DatabaseProblem::WriteFailed);
        waitForUploads();
        SqliteDatabase db = Database::open();
        SqliteStatement rows = db.prepare("SELECT RecordID, Date, Action FROM Sleeping");
        std::vector<std::string> left;
        while (rows.step())
            left.push_back(rows.text(0) + " " + rows.text(1) + " " + rows.text(2));
        // All rows are read, whatever their Action. A single "A" row means that no piece stayed
        // behind and that the old record was not marked "D".
        EXPECT_EQ(left, std::vector<std::string> { std::to_string(kept) + " 2011-06-10 A" }) << "the edit's deletion was kept";
    }
    // Neither refused save may send anything, not even for the record that was there before.
    EXPECT_TRUE(server.requests().empty());

    {
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(db.executeScript("DROP TRIGGER refused_day"));
    }
    EXPECT_EQ(store.save(edit), Track_SqliteObject::SaveOutcome::Stored);
    waitForUploads();
    SqliteDatabase db = Database::open();
    SqliteStatement rows = db.prepare("SELECT Date, StartTime, EndTime, Content, Action, flag, updt FROM Sleeping ORDER BY RecordID");
    std::vector<std::string> stored;
    while (rows.step())
        stored.push_back(rows.text(0) + " " + rows.text(1) + "-" + rows.text(2) + " " + rows.text(3) + " " + rows.text(4) + " " + rows.text(5) + " " + rows.text(6));
    // Ordered by RecordID, the rows show how the save wrote them: first day, last day, then the
    // day between. The replaced record keeps its row, marked "D", and the pieces get new ids.
    EXPECT_EQ(stored, (std::vector<std::string> { "2011-06-10 01:00-02:00 old D 1 2011-06-10 21:05:33",
                          "2011-06-07 22:00-23:59 夜里 A 1 2011-06-10 21:05:33", "2011-06-09 00:00-05:00 夜里 A 1 2011-06-10 21:05:33",
                          "2011-06-08 00:00-23:59 夜里 A 1 2011-06-10 21:05:33" }));
    // A set, so the order in which the requests arrive does not matter. With 5 as the old id it
    // holds "5D", "6A", "7A" and "8A".
    std::set<std::string> sent;
    for (const auto& request : server.requests())
        sent.insert(request.at("RecordID") + request.at("Action"));
    EXPECT_EQ(sent, (std::set<std::string> { std::to_string(kept) + "D", std::to_string(kept + 1) + "A", std::to_string(kept + 2) + "A",
                        std::to_string(kept + 3) + "A" }));
    // Five minutes too early on the same day is refused with its own outcome and does not run on
    // to midnight, as a stored period with such an end does when it is drawn.
    EXPECT_EQ(store.save({ RecordKind::Sleeping, { 2011, 6, 9, 5, 0 }, { 2011, 6, 9, 4, 55 }, {}, std::nullopt, { 2011, 6, 10, 0, 0 } }),
        Track_SqliteObject::SaveOutcome::EndsBeforeStart);
}

TEST_F(TrackSqliteObject, ChangeDateStepsOverMonthAndYearEnds)
{
    struct Case {
        int direction;
        DateFields from;
        int year, month, day;
    };
    // Direction 1 steps a day on, 2 a day back, and other values leave the date alone. 2100 is
    // divisible by 100 but not by 400, so its February ends on the 28th; 2000 has a 29th.
    const std::vector<Case> cases {
        { 1, { 2011, 7, 31 }, 2011, 8, 1 },
        { 2, { 2011, 8, 1 }, 2011, 7, 31 },
        { 2, { 2012, 1, 1 }, 2011, 12, 31 },
        { 1, { 2011, 12, 31 }, 2012, 1, 1 },
        { 1, { 2012, 2, 28 }, 2012, 2, 29 },
        { 1, { 2012, 2, 29 }, 2012, 3, 1 },
        { 1, { 2011, 2, 28 }, 2011, 3, 1 },
        { 1, { 2100, 2, 28 }, 2100, 3, 1 },
        { 1, { 2000, 2, 28 }, 2000, 2, 29 },
        { 2, { 2012, 3, 1 }, 2012, 2, 29 },
        { 2, { 2011, 3, 1 }, 2011, 2, 28 },
        { 1, { 2011, 4, 30 }, 2011, 5, 1 },
        { 2, { 2011, 5, 1 }, 2011, 4, 30 },
        { 2, { 2011, 10, 1 }, 2011, 9, 30 },
        { 1, { 2011, 6, 15 }, 2011, 6, 16 },
        { 0, { 2011, 6, 15 }, 2011, 6, 15 },
        { 9, { 2011, 6, 15 }, 2011, 6, 15 },
    };
    auto& store = Track_SqliteObject::mySql();
    for (const auto& c : cases) {
        const auto result = store.changeDate(c.direction, c.from);
        // The result is year, month, day and the flag for a day before today. The size is checked
        // first because the next line indexes into it.
        ASSERT_EQ(result.size(), 4u);
        EXPECT_EQ((std::vector<int> { result[0], result[1], result[2] }), (std::vector<int> { c.year, c.month, c.day }))
            << "direction " << c.direction << " from " << c.from.year << "-" << c.from.month << "-" << c.from.day;
    }
}

TEST_F(TrackSqliteObject, ChangeDateFlagsOnlyDaysBeforeToday)
{
    // The fixture's clock stands at 2011-06-10 21:05:33 local time.
    struct Case {
        int direction;
        DateFields from;
        int flag;
    };
    // The flag belongs to the day reached, not the one given: a step back from 06-10 gives 1, a
    // step on from 06-09 lands on today and gives 0. 2010-12-31 has a later month and day than
    // today, so the year must decide first.
    const std::vector<Case> cases {
        { 0, { 2011, 6, 10 }, 0 },
        { 0, { 2011, 6, 9 }, 1 },
        { 0, { 2011, 6, 11 }, 0 },
        { 2, { 2011, 6, 10 }, 1 },
        { 1, { 2011, 6, 9 }, 0 },
        { 0, { 2010, 12, 31 }, 1 },
        { 0, { 2011, 5, 31 }, 1 },
        { 0, { 2012, 1, 1 }, 0 },
    };
    auto& store = Track_SqliteObject::mySql();
    for (const auto& c : cases)
        EXPECT_EQ(store.changeDate(c.direction, c.from)[3], c.flag) << c.from.year << "-" << c.from.month << "-" << c.from.day;
}

TEST_F(TrackSqliteObject, AgeTextCountsDaysOfThe365And30DayCalendar)
{
    // Noon UTC on 2011-06-10 (20:00 in the fixture's UTC+8 zone).
    const double now = platform::Clock::fromLocal(2011, 6, 10, 20, 0, 0);
    setClockSeconds(now);
    const double day = 86400;
    // Gives the local date that many days before the fixed time, in the form calculateDate reads,
    // so the expected ages do not hang on month lengths.
    auto birthdayBefore = [&](double days) {
        auto t = platform::Clock::toLocal(now - days * day);
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
        return std::string(text);
    };
    // The day of birth counts as day 1, so 19 days later is day 20. 44 days make 45, one month of
    // 30 and 15 days; 399 make 400, which is 365 + 30 + 5. A missing, incomplete, impossible or
    // future date all read as not yet born.
    const std::vector<std::pair<std::string, std::string>> cases {
        { "", "未出生" },
        { "2011-06", "未出生" },
        { "2011-06-11", "未出生" },
        { "2011-13-01", "未出生" },
        { "2011-06-10", "1天" },
        { birthdayBefore(19), "20天" },
        { birthdayBefore(44), "1月15天" },
        { birthdayBefore(364), "1岁0月0天" },
        { birthdayBefore(399), "1岁1月5天" },
    };
    auto& store = Track_SqliteObject::mySql();
    for (const auto& [birthday, text] : cases)
        EXPECT_EQ(store.calculateDate(birthday), text) << birthday;
}

TEST_F(TrackSqliteObject, AgeTextOnTheBirthdayInUtcPlus8TurnsAtEightInTheMorning)
{
    auto& store = Track_SqliteObject::mySql();
    // The birthday starts at midnight UTC, which is 08:00 in this zone. Until then the text is
    // "今天", and hour 7 is tried at 07:59 to catch the last minute before the change.
    const std::vector<std::pair<int, std::string>> cases {
        { 0, "今天" }, { 7, "今天" }, { 8, "1天" }, { 23, "1天" },
    };
    for (const auto& [hour, text] : cases) {
        setClock(2011, 6, 10, hour, hour == 7 ? 59 : 0, 0);
        EXPECT_EQ(store.calculateDate("2011-06-10"), text) << hour << ":00";
    }
}

}
