/*
 * Checks that records survive the way out to CSV text and back into a database, and that bad input
 * is refused or reported by line. Records enter through Track_SqliteObject or plain SQL,
 * exportFiles turns a database into a map from file name to text, and importFile reads one such
 * text into a database and returns an Outcome with counts, warnings and a summary. Most round
 * trips end in a second database copied from the seed, whose export is compared with the first.
 * The cell rules of CsvTable, the cost of an import and the progress line are also tested on their
 * own.
 */
#include "app/model/records/RecordExchange.h"

#include "app/model/core/CsvTable.h"
#include "app/model/core/Database.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/records/RecordExchangeProgress.h"
#include "app/model/records/RecordKind.h"
#include "app/model/records/store/Track_SqliteObject.h"
#include "common/RecordFieldLimits.h"
#include "platform/base/Text.h"
#include "tests/app/model/records/RecordStoreFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>

namespace {

using Fields = Track_SqliteObject::Fields;
using velnor::common::RecordFieldLimits;
// The UTF-8 byte order mark that opens an exported file. An import takes files with or without it,
// and the tests use both.
const std::string bom = "\xEF\xBB\xBF";

// The store from Track_SqliteObject::mySql() and Database::open() work on the same database here,
// so a record saved through the store appears in an export of Database::open().
class RecordExchangeTest : public velnor::test::RecordStoreFixture {
protected:
    // A second database made from the seed, as a fresh device has it.
    SqliteDatabase freshDatabase(const std::string& name)
    {
        // Each call within a test needs a new name, because copy_file throws when the target
        // already exists.
        auto file = m_home.path() / name;
        std::filesystem::copy_file(Database::seedPath(), file);
        return SqliteDatabase(file);
    }

    // Gives -1 when the query yields no row, which no count(*) can be mistaken for.
    static std::int64_t count(const SqliteDatabase& db, const std::string& query)
    {
        SqliteStatement s = db.prepare(query);
        return s.step() ? s.integer(0) : -1;
    }

    // Rows come in the order of the query and every column is read as text, so two databases
    // compare equal only if the query fixes the order itself.
    static std::vector<std::vector<std::string>> rowsOf(const SqliteDatabase& db, const std::string& query)
    {
        std::vector<std::vector<std::string>> rows;
        SqliteStatement s = db.prepare(query);
        while (s.step()) {
            rows.emplace_back();
            for (int i = 0; i < s.columnCount(); ++i)
                rows.back().push_back(s.text(i));
        }
        return rows;
    }

    // One record of every kind, with the texts a spreadsheet finds hardest.
    static void addEveryKind()
    {
        // The last argument of addNewSource is the store code of the kind, such as 1 for
        // Feeding.csv and 3 for Diapers.csv.
        auto& store = Track_SqliteObject::mySql();
        store.addNewSource({ { "Date", "2011-06-10" }, { "StartTime", "21:30" }, { "EndTime", "23:59" }, { "Content", "睡得好，没哭" } }, 0);
        store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "08:30" }, { "Volume", "120" }, { "FoodType", "母乳" }, { "Content", "吃了\"很多\", 然后\n睡了" } }, 1);
        // Saved after a feeding of the following day, so the order of insertion differs from the
        // order by date.
        store.addNewSource({ { "Date", "2011-06-09" }, { "Time", "20:00" }, { "Volume", "90" }, { "FoodType", "奶粉" }, { "Content", "" } }, 1);
        store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "09:00" }, { "Height", "62.5" }, { "Weight", "14" }, { "Content", "体检\r\n正常" } }, 2);
        store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "10:15" }, { "Color", "3" }, { "Content", "a,b" } }, 3);
        // A Content of one double quote is the shortest text that needs both rules of quoting:
        // doubled inside and enclosed outside, it becomes four quotes in the file.
        store.addNewSource({ { "Date", "2011-06-10" }, { "Title", "散步, 公园" }, { "StartTime", "10:00" }, { "EndTime", "11:30" }, { "Content", "\"" } }, 4);
    }

    // These are updates because both tables already hold a row: even an untouched database exports
    // BodyCheck.csv with one blank line of fields. A failed ASSERT leaves only this helper, and
    // the calling test goes on.
    static void setProfileAndWishList(const SqliteDatabase& db)
    {
        ASSERT_TRUE(db.execute("UPDATE BodyCheck SET Hospital = ?1, Doctor = ?2, InitialCheckup = ?3, RCheckup_1st = ?4",
            { std::string("协和医院"), std::string("王医生, 主任"), std::string("2011-01-05"), std::string("2011-02-05") }));
        // The 20 bars leave every item name after the first empty, matching the quantities, where
        // only the first is not zero.
        ASSERT_TRUE(db.execute("UPDATE WishList SET NickName = ?1, ItemsName = ?2, ItemsQty = ?3, MsgText = ?4",
            { std::string("宝宝"), std::string("奶瓶" + std::string(20, '|')), std::string("2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"), std::string("谢谢\n大家") }));
    }

    // Outcomes come in the order of fileNames(). The map has to hold every one of those names,
    // since at() throws for a missing one.
    static std::vector<RecordExchange::Outcome> importAll(const SqliteDatabase& db, const RecordExchange::Files& files)
    {
        std::vector<RecordExchange::Outcome> outcomes;
        for (const auto& name : RecordExchange::fileNames())
            outcomes.push_back(RecordExchange::importFile(db, name, files.at(name), "dad@example.com"));
        return outcomes;
    }
};

TEST_F(RecordExchangeTest, EachKindIsACsvFileWithAMarkAHeaderAndNoDeletedRows)
{
    auto& store = Track_SqliteObject::mySql();
    store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "08:30" }, { "Volume", "120" }, { "FoodType", "母乳" }, { "Content", "好, \"很\"\n多" } }, 1);
    store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "07:00" }, { "Volume", "80" }, { "FoodType", "水" }, { "Content", "" } }, 1);
    store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "06:00" }, { "Volume", "1" }, { "FoodType", "x" }, { "Content", "gone" } }, 1);
    // Deletes the third feeding, the one with Content gone. A deleted record stays in its table
    // with Action 'D', so the export has to leave it out by itself.
    store.deleteSource(3, 1);

    auto files = RecordExchange::exportFiles(Database::open());
    // Rows are sorted by time, not by insertion: 07:00 was saved second and comes first. Its empty
    // Content leaves nothing after the last comma.
    EXPECT_EQ(files.at("Feeding.csv"), bom + "Date,Time,Volume,FoodType,Content\r\n"
                                             "2011-06-10,07:00,80,水,\r\n"
                                             "2011-06-10,08:30,120,母乳,\"好, \"\"很\"\"\n多\"\r\n");
    EXPECT_EQ(files.at("Sleeping.csv"), bom + "Date,StartTime,EndTime,Content\r\n");
    // Ten columns with nothing in them give nine commas: the profile row is written even when
    // nobody has filled it in.
    EXPECT_EQ(files.at("BodyCheck.csv"), bom + "Hospital,Doctor,InitialCheckup,RCheckup_1st,RCheckup_2nd,RCheckup_3rd,RCheckup_4th,RCheckup_5th,RCheckup_6th,RCheckup_7th\r\n"
                                               ",,,,,,,,,\r\n");
    // Five kinds of records, the profile and the wish list.
    EXPECT_EQ(files.size(), 7u);
}

// The second import runs against the rows the first one added, so it also shows that importing the
// same export twice does not double the records.
TEST_F(RecordExchangeTest, ARoundTripThroughAFreshDeviceGivesTheSameFiles)
{
    addEveryKind();
    setProfileAndWishList(Database::open());
    const auto first = RecordExchange::exportFiles(Database::open());

    SqliteDatabase fresh = freshDatabase("fresh.sqlite");
    for (const auto& outcome : importAll(fresh, first)) {
        EXPECT_TRUE(outcome.ok) << outcome.summary();
        // This holds for BodyCheck.csv and WishList.csv too: the blank rows a new database brings
        // along do not count as the device's own, so they are filled.
        EXPECT_EQ(outcome.present, 0u) << outcome.summary();
    }
    EXPECT_EQ(count(fresh, "SELECT count(*) FROM feeding"), 2);
    // New unsent records of the signed-in user, so the next upload sends them.
    EXPECT_EQ(count(fresh, "SELECT count(*) FROM Others WHERE UserID = 'dad@example.com' AND flag = 0 AND Action = 'A' AND updt = '2011-06-10 21:05:33'"), 1);
    // Compares the whole maps, file names and bytes alike, so a change of order or quoting would
    // also be noticed.
    EXPECT_EQ(RecordExchange::exportFiles(fresh), first);

    // The same files again add nothing: every row is there already.
    for (const auto& outcome : importAll(fresh, first)) {
        EXPECT_TRUE(outcome.ok) << outcome.summary();
        EXPECT_EQ(outcome.added, 0u) << outcome.summary();
    }
    EXPECT_EQ(count(fresh, "SELECT count(*) FROM feeding"), 2);
    EXPECT_EQ(RecordExchange::exportFiles(fresh), first);
}

TEST_F(RecordExchangeTest, ARowIsAddedOnlyAsOftenAsTheDeviceLacksIt)
{
    auto& store = Track_SqliteObject::mySql();
    store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "10:15" }, { "Color", "3" }, { "Content", "" } }, 3);
    store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "11:00" }, { "Color", "1" }, { "Content", "" } }, 3);
    // Takes away the 11:00 record, the second one saved. Its row remains in the table but must not
    // count as present.
    store.deleteSource(2, 3);
    // Plain \n line ends and no mark, both of which an import accepts. The 10:15 row appears twice
    // and the device holds it once, so one is present and one is added.
    const std::string file = "Date,Time,Color,Content\n2011-06-10,10:15,3,\n2011-06-10,10:15,3,\n2011-06-10,11:00,1,\n";

    auto outcome = RecordExchange::importFile(Database::open(), "Diapers.csv", file, "mum@example.com");
    ASSERT_TRUE(outcome.ok) << outcome.summary();
    EXPECT_EQ(outcome.added, 2u); // the second 10:15, and 11:00 whose only copy was deleted
    EXPECT_EQ(outcome.present, 1u);
    EXPECT_EQ(outcome.summary(), "Diapers.csv: 2 added, 1 already there");
    // The 10:15 record from before and the two added rows; the deleted one is a fourth row that
    // the query skips.
    EXPECT_EQ(count(Database::open(), "SELECT count(*) FROM Diapers WHERE Action <> 'D'"), 3);
}

TEST_F(RecordExchangeTest, AMalformedFileIsNamedByLineAndWritesNothing)
{
    const std::string header = "Date,Time,Volume,FoodType,Content\r\n";
    const std::string good = "2011-06-10,08:30,120,母乳,\r\n";
    const std::size_t textLimit = RecordFieldLimits::textBytes;
    const std::size_t valueLimit = RecordFieldLimits::valueBytes;
    struct Case {
        std::string file;
        std::string bytes;
        std::string summary;
    };
    const Case cases[] = {
        { "Feeding.csv", bom + "Date,Time,Volume,Content\r\n" + good, "Feeding.csv line 1: the column FoodType is missing" },
        { "Feeding.csv", bom + header + good + "2011-06-10,08:30,1,x,\"open\r\nstill open\r\n", "Feeding.csv line 3: a quoted field is not closed (a double quote is missing)" },
        { "Feeding.csv", header + good + "2011-06-10,08:30,1,\xC4\xB8\xC8\xE9,\r\n", "Feeding.csv line 3: the file is not UTF-8 text (save it as CSV UTF-8)" },
        { "Feeding.csv", bom + header + good + "2011-06-10,08:30,1\r\n", "Feeding.csv line 3: the row has 3 fields, the header 5" },
        { "Feeding.csv", bom + header + good + "2011-06-10,08:30,1,x\"y,\r\n", "Feeding.csv line 3: a double quote inside a field that does not start with one (write it as \"\" in a quoted field)" },
        { "Feeding.csv", bom + "Date,Time,Volume,FoodType,Content,Note\r\n", "Feeding.csv line 1: unknown column \"Note\" (the columns are Date, Time, Volume, FoodType, Content)" },
        { "Feeding.csv", bom, "Feeding.csv line 1: the file is empty: the header row of column names is missing" },
        // Fields the data server refuses: such a record would never be sent.
        { "Feeding.csv", bom + header + good + "2011-06-10,08:30,1,x," + std::string(textLimit + 1, 'n') + "\r\n",
            "Feeding.csv line 3: Content is " + std::to_string(textLimit + 1) + " bytes, more than the data server takes in a field ("
                + std::to_string(textLimit) + "): the record could never be sent" },
        { "Feeding.csv", bom + header + good + "2011-06-10,08:30,1," + std::string(valueLimit + 1, 'x') + ",\r\n",
            "Feeding.csv line 3: FoodType is " + std::to_string(valueLimit + 1) + " bytes, more than the data server takes in a field ("
                + std::to_string(valueLimit) + "): the record could never be sent" },
        // The guarding quote is not counted: the title is one byte too long.
        { "Others.csv", bom + "Date,Title,StartTime,EndTime,Content\r\n2011-06-10,'=" + std::string(textLimit, 't') + ",10:00,11:00,\r\n",
            "Others.csv line 2: Title is " + std::to_string(textLimit + 1) + " bytes, more than the data server takes in a field ("
                + std::to_string(textLimit) + "): the record could never be sent" },
    };
    // All cases go into the same database, so a good row stored from any of them would show in the
    // counts below.
    for (const auto& c : cases) {
        auto outcome = RecordExchange::importFile(Database::open(), c.file, c.bytes, "mum@example.com");
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.summary(), c.summary);
    }
    EXPECT_EQ(count(Database::open(), "SELECT count(*) FROM feeding"), 0);
    EXPECT_EQ(count(Database::open(), "SELECT count(*) FROM Others"), 0);
    // The file name decides the kind: a valid Feeding header under another name is refused, and
    // the message lists the names that are known.
    EXPECT_EQ(RecordExchange::importFile(Database::open(), "Notes.csv", header, "").summary(),
        "Notes.csv: not a file of an export (Sleeping.csv, Feeding.csv, Growth.csv, Diapers.csv, Others.csv, BodyCheck.csv, WishList.csv)");
}

TEST_F(RecordExchangeTest, AnIrregularFieldIsKeptAsItIsWithAWarningNamingTheLine)
{
    const std::string feedings = bom + "Date,Time,Volume,FoodType,Content\r\n"
                                       "2011-06-10,08:30,120,母乳,\r\n"
                                       "2011-06-10,,120,母乳,\r\n"
                                       "2011-06-10,9:5,120,母乳,\r\n"
                                       "2011-02-30,08:30,120," + std::string(21, 'x') + ",\r\n"
                                       "2011-06-10,08:30,120,母乳," + std::string(51, 'n') + "\r\n";
    auto outcome = RecordExchange::importFile(Database::open(), "Feeding.csv", feedings, "mum@example.com");
    ASSERT_TRUE(outcome.ok) << outcome.summary();
    EXPECT_EQ(outcome.added, 5u);
    EXPECT_EQ(outcome.summary(), "Feeding.csv: 5 added, 0 already there, 4 rows with irregular fields kept as they are");
    const std::vector<std::string> lines { "Feeding.csv line 3: Time \"\" is not a time of day (HH:mm), kept as it is",
        "Feeding.csv line 4: Time \"9:5\" is not a time of day (HH:mm), kept as it is",
        "Feeding.csv line 5: Date \"2011-02-30\" is not a day (yyyy-MM-dd); FoodType has 21 characters, more than its editor takes (20), kept as it is",
        "Feeding.csv line 6: Content has 51 characters, more than its editor takes (50), kept as it is" };
    // An ASSERT, because the loop below would otherwise index past the warnings when there are too
    // few.
    ASSERT_EQ(outcome.warnings.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(outcome.warningLine(i), lines[i]);
    // The time is stored exactly as it was read, not mended to 09:05, and the record is marked
    // like any new unsent one.
    EXPECT_EQ(count(Database::open(), "SELECT count(*) FROM feeding WHERE Time = '9:5' AND flag = 0 AND Action = 'A'"), 1);

    const std::string diapers = bom + "Date,Time,Color,Content\r\n2011-06-10,10:15,,\r\n2011-06-10,10:15,abc,\r\n";
    outcome = RecordExchange::importFile(Database::open(), "Diapers.csv", diapers, "mum@example.com");
    ASSERT_TRUE(outcome.ok) << outcome.summary();
    EXPECT_EQ(outcome.added, 2u);
    ASSERT_EQ(outcome.warnings.size(), 2u);
    EXPECT_EQ(outcome.warningLine(1), "Diapers.csv line 3: Color \"abc\" is not a colour number, kept as it is");
}

// Rows as the database may hold them (from the data server, older versions or other devices):
// every column of every kind gets texts a spreadsheet or a CSV reader finds hard, values no
// editor writes, and the longest fields the data server takes.
TEST_F(RecordExchangeTest, EveryRowTheDatabaseHoldsComesBackFieldForField)
{
    // Pieces are joined at random, so they also form cases not listed, such as a quote before a
    // minus sign or a line break inside a formula.
    const std::vector<std::string> pieces { "", "=", "+", "-", "@", "\t", "\r", "\n", "\r\n", "'", "''", ",", "\"", " ", "a", "9:5", "中",
        "=HYPERLINK(\"http://x\",\"y\")", "'=1+1", "-1", "@SUM(A1)" };
    // The fixed seed gives the same texts in every run. The numbers are reduced with % because the
    // results of the standard distributions may differ between libraries, while those of mt19937
    // do not.
    std::mt19937 random(20110610);
    // Joins 0 to 4 pieces, so empty fields occur as well.
    auto anyText = [&] {
        std::string text;
        for (std::size_t n = random() % 5; n > 0; --n)
            text += pieces[random() % pieces.size()];
        return text;
    };
    SqliteDatabase db = Database::open();
    // One transaction for all 1500 inserts; without it each would be committed on its own, which
    // is far slower.
    ASSERT_TRUE(db.beginImmediate());
    for (int code = 0; code < 5; ++code) {
        const RecordKindInfo& info = *RecordKinds::forStoreCode(code);
        // RecordKindInfo lists only the columns between Date and Content, so those two are added
        // around them here and in the query below.
        std::vector<std::string> columns { "Date" };
        columns.insert(columns.end(), info.columns.begin(), info.columns.end());
        columns.push_back("Content");
        std::string names, values;
        // For Diapers this gives "Date, Time, Color, Content, " and "?1, ?2, ?3, ?4, ". The
        // trailing commas are wanted, since the fixed columns follow directly in the statement.
        for (std::size_t i = 0; i < columns.size(); ++i) {
            names += columns[i] + ", ";
            values += "?" + std::to_string(i + 1) + ", ";
        }
        // Plain SQL puts the texts into the table without passing through the store. Action 'A'
        // keeps the rows from being left out as deleted.
        SqliteStatement insert = db.prepare("INSERT INTO " + info.table + " (" + names + "UserID, flag, Action) VALUES (" + values + "'x', 1, 'A')");
        for (int row = 0; row < 300; ++row) {
            // The statement is prepared once for each kind and has to be reset before it can be
            // bound and run again.
            insert.reset();
            for (std::size_t i = 0; i < columns.size(); ++i) {
                std::string text = anyText();
                // One = and limit - 1 letters make exactly the limit. The export puts a quote in
                // front, so the field in the file is one byte longer and must still be accepted.
                if (row == 0) // the longest field the data server takes, opening like a formula
                    text = "=" + std::string(RecordKindInfo::serverLimit(columns[i]) - 1, 'n');
                insert.bind(static_cast<int>(i) + 1, text);
            }
            ASSERT_TRUE(insert.execute());
        }
    }
    ASSERT_TRUE(db.commit());
    const auto first = RecordExchange::exportFiles(db);

    SqliteDatabase fresh = freshDatabase("fresh.sqlite");
    for (const auto& outcome : importAll(fresh, first))
        EXPECT_TRUE(outcome.ok) << outcome.summary();
    for (int code = 0; code < 5; ++code) {
        const RecordKindInfo& info = *RecordKinds::forStoreCode(code);
        // Ordering by every column makes the comparison independent of the order of insertion;
        // rows that still tie are identical, so their order doesn't matter.
        const std::string columns = "Date, " + platform::text::join(info.columns, ", ") + ", Content";
        const std::string query = "SELECT " + columns + " FROM " + info.table + " ORDER BY " + columns;
        EXPECT_EQ(rowsOf(db, query), rowsOf(fresh, query)) << info.table;
        // Random rows may be equal, and each copy has to arrive, so the count is the full 300.
        EXPECT_EQ(count(fresh, "SELECT count(*) FROM " + info.table), 300) << info.table;
    }
    EXPECT_EQ(RecordExchange::exportFiles(fresh), first);
}

TEST_F(RecordExchangeTest, CellsASpreadsheetWouldEvaluateAreWrittenAsTextAndReadBackExactly)
{
    struct Case {
        std::string text;
        std::string written;
    };
    // A quote is put in front when the text, after any quotes it already starts with, goes on with
    // =, +, -, @, a tab or a carriage return. So '=x becomes ''=x and reading gives back '=x,
    // while 'x and a=b stay as they are. The guard is separate from CSV quoting: the cell with a
    // carriage return gets both, the one with a tab only the guard.
    const Case cases[] = {
        { "=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"" },
        { "+1", "'+1" },
        { "-1", "'-1" },
        { "@SUM(A1)", "'@SUM(A1)" },
        { "\tx", "'\tx" },
        { "\rx", "\"'\rx\"" },
        // Quotes before a formula-like start get one more, so that reading removes exactly one.
        { "'=x", "''=x" },
        { "''-x", "'''-x" },
        { "'x", "'x" },
        { "'", "'" },
        { "a=b", "a=b" },
        { "", "" },
    };
    for (const auto& c : cases) {
        // The second field keeps the record from being a blank line when the text is empty: it is
        // then written as ",b".
        const std::string record = CsvTable::writeRecord({ c.text, "b" });
        EXPECT_EQ(record, c.written + ",b\r\n") << c.text;
        CsvTable::Problem problem;
        // The first row is taken as the header, so one is put before the record and rows[0] is the
        // record itself.
        auto table = CsvTable::read("Content,Other\r\n" + record, problem);
        ASSERT_TRUE(table) << problem.message;
        ASSERT_EQ(table->rows.size(), 1u);
        EXPECT_EQ(table->rows[0].fields, (std::vector<std::string> { c.text, "b" })) << c.written;
    }

    auto& store = Track_SqliteObject::mySql();
    // The same rule seen through a whole export, from a saved record to the file.
    store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "10:15" }, { "Color", "3" }, { "Content", "=1+1" } }, 3);
    EXPECT_EQ(RecordExchange::exportFiles(Database::open()).at("Diapers.csv"), bom + "Date,Time,Color,Content\r\n2011-06-10,10:15,3,'=1+1\r\n");
}

// The work of an import grows with its rows, not with their square: a file four times as long
// takes about four times the database's steps.
TEST_F(RecordExchangeTest, ImportWorkGrowsInProportionToTheRows)
{
    // Every measurement starts from a fresh copy of the seed, so the larger import does not also
    // search through the rows of the smaller one.
    auto stepsToImport = [&](int rows, const std::string& name) {
        std::string file = "Date,Time,Volume,FoodType,Content\r\n";
        for (int i = 0; i < rows; ++i)
            file += "2011-06-10,08:30," + std::to_string(i) + ",母乳,\r\n";
        SqliteDatabase db = freshDatabase(name);
        std::int64_t steps = 0;
        // SQLite calls the handler about once for every 100 instructions of its virtual machine,
        // so the counter measures work and not time, whatever the speed of the computer. The comma
        // expression returns 0 because any other value would interrupt the statement.
        sqlite3_progress_handler(db.handle(), 100, [](void* counter) { return ++*static_cast<std::int64_t*>(counter), 0; }, &steps);
        auto outcome = RecordExchange::importFile(db, "Feeding.csv", file, "mum@example.com");
        // The handler holds a pointer to steps, which is destroyed before db, so it is removed
        // while the counter still exists.
        sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
        EXPECT_EQ(outcome.added, static_cast<std::size_t>(rows)) << outcome.summary();
        return static_cast<double>(steps);
    };
    const double small = stepsToImport(1000, "small.sqlite");
    const double large = stepsToImport(4000, "large.sqlite");
    // Proportional work gives a ratio near 4 and quadratic work one near 16; 6 leaves room for the
    // cost of a growing index.
    EXPECT_LT(large / small, 6.0) << small << " steps for 1,000 rows, " << large << " for 4,000";
}

TEST_F(RecordExchangeTest, ALongImportAndExportTellHowFarTheyHaveGot)
{
    std::string file = "Date,Time,Volume,FoodType,Content\r\n";
    for (int i = 0; i < 10000; ++i)
        file += "2011-06-10,08:30," + std::to_string(i) + ",母乳,\r\n";
    std::vector<std::pair<std::size_t, std::size_t>> told;
    // The name is checked on every call, also during the export below, so the kinds without
    // records must not report anything.
    auto progress = [&](const std::string& name, std::size_t done, std::size_t total) {
        EXPECT_EQ(name, "Feeding.csv");
        told.emplace_back(done, total);
    };
    auto outcome = RecordExchange::importFile(Database::open(), "Feeding.csv", file, "mum@example.com", progress);
    ASSERT_TRUE(outcome.ok) << outcome.summary();
    // More than two calls means that something was told between the first and the last.
    ASSERT_GT(told.size(), 2u);
    EXPECT_EQ(told.front(), std::make_pair(std::size_t(0), std::size_t(10000)));
    EXPECT_EQ(told.back(), std::make_pair(std::size_t(10000), std::size_t(10000)));
    // Pairs compare by rows done first, so this shows that the progress never goes backwards.
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));

    told.clear();
    // Exports the 10000 rows that the import above has just stored.
    RecordExchange::exportFiles(Database::open(), progress);
    ASSERT_GT(told.size(), 1u);
    EXPECT_EQ(told.back(), std::make_pair(std::size_t(10000), std::size_t(10000)));
}

TEST(RecordExchangeProgress, DrawsOneLineOverItselfAndWipesItWhenTheFileIsDone)
{
    std::ostringstream terminal;
    {
        // The inner block ends the life of the line before the text is compared, because its
        // destructor writes the last wipe.
        RecordExchangeProgress line(terminal);
        line.update("Sleeping.csv", 0, RecordExchangeProgress::shownFrom - 1); // too short to show
        line.update("Feeding.csv", 0, 20000);
        // 100 of 20000 is half a percent, which is cut to 0; a line that would look the same is
        // not drawn again.
        line.update("Feeding.csv", 100, 20000); // still 0%
        line.update("Feeding.csv", 10000, 20000);
        // A finished file is never shown as 100%: reaching the total wipes the line, which leaves
        // it clear for the next file.
        line.update("Feeding.csv", 20000, 20000);
        line.update("Growth.csv", 5000, 20000); // wiped when the line goes
    }
    EXPECT_EQ(terminal.str(), "\rFeeding.csv: 0% of 20000 rows\x1b[K"
                              "\rFeeding.csv: 50% of 20000 rows\x1b[K"
                              "\r\x1b[K"
                              "\rGrowth.csv: 25% of 20000 rows\x1b[K"
                              "\r\x1b[K");
}

TEST_F(RecordExchangeTest, TheDevicesOwnProfileAndWishListAreNeverOverwritten)
{
    SqliteDatabase db = Database::open();
    setProfileAndWishList(db);
    const auto mine = RecordExchange::exportFiles(db);
    // A profile that differs from the device's own, with only the hospital filled in.
    const std::string other = bom + "Hospital,Doctor,InitialCheckup,RCheckup_1st,RCheckup_2nd,RCheckup_3rd,RCheckup_4th,RCheckup_5th,RCheckup_6th,RCheckup_7th\r\n"
                                    "别的医院,,,,,,,,,\r\n";
    auto outcome = RecordExchange::importFile(db, "BodyCheck.csv", other, "");
    EXPECT_TRUE(outcome.ok);
    // The row counts as already there although its contents differ: for the profile it only
    // matters that the device has one.
    EXPECT_EQ(outcome.summary(), "BodyCheck.csv: 0 added, 1 already there (the device has its own, which is kept)");
    EXPECT_EQ(RecordExchange::exportFiles(db), mine);

    // Lists that disagree are kept as they are (the wish list reads any), with a warning.
    const std::string oddWishList = bom + "NickName,ItemsIndex,ItemsName,ItemsQty,ItemsSelection,ItemsDescription,MsgText,PhoneNumbers\r\n"
                                          "x,\"1,2\",a|b,\"1,2,3\",\"0,0\",|,,\r\n";
    // The wish list of a fresh device is blank, so this import adds the row instead of keeping the
    // device's own.
    SqliteDatabase fresh = freshDatabase("fresh.sqlite");
    outcome = RecordExchange::importFile(fresh, "WishList.csv", oddWishList, "");
    EXPECT_EQ(outcome.summary(), "WishList.csv: 1 added, 0 already there, 1 row with irregular fields kept as they are");
    ASSERT_EQ(outcome.warnings.size(), 1u);
    // The index, name, selection and description lists have 2 entries each, so only the 3
    // quantities disagree and there is a single warning.
    EXPECT_EQ(outcome.warningLine(0), "WishList.csv line 2: ItemsQty has 3 entries, ItemsIndex 2, kept as it is");
    // The lists that disagree come back byte for byte, neither cut nor filled up to the same
    // length.
    EXPECT_EQ(RecordExchange::exportFiles(fresh).at("WishList.csv"), oddWishList);
}

}
