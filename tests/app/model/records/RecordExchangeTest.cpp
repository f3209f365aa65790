#include "app/model/records/RecordExchange.h"

#include "app/model/core/CsvTable.h"
#include "app/model/core/Database.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/records/store/Track_SqliteObject.h"
#include "tests/app/model/records/RecordStoreFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Fields = Track_SqliteObject::Fields;
const std::string bom = "\xEF\xBB\xBF";

class RecordExchangeTest : public velnor::test::RecordStoreFixture {
protected:
    // A second database made from the seed, as a fresh device has it.
    SqliteDatabase freshDatabase(const std::string& name)
    {
        auto file = m_home.path() / name;
        std::filesystem::copy_file(Database::seedPath(), file);
        return SqliteDatabase(file);
    }

    static std::int64_t count(const SqliteDatabase& db, const std::string& query)
    {
        SqliteStatement s = db.prepare(query);
        return s.step() ? s.integer(0) : -1;
    }

    // One record of every kind, with the texts a spreadsheet finds hardest.
    static void addEveryKind()
    {
        auto& store = Track_SqliteObject::mySql();
        store.addNewSource({ { "Date", "2011-06-10" }, { "StartTime", "21:30" }, { "EndTime", "23:59" }, { "Content", "睡得好，没哭" } }, 0);
        store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "08:30" }, { "Volume", "120" }, { "FoodType", "母乳" }, { "Content", "吃了\"很多\", 然后\n睡了" } }, 1);
        store.addNewSource({ { "Date", "2011-06-09" }, { "Time", "20:00" }, { "Volume", "90" }, { "FoodType", "奶粉" }, { "Content", "" } }, 1);
        store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "09:00" }, { "Height", "62.5" }, { "Weight", "14" }, { "Content", "体检\r\n正常" } }, 2);
        store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "10:15" }, { "Color", "3" }, { "Content", "a,b" } }, 3);
        store.addNewSource({ { "Date", "2011-06-10" }, { "Title", "散步, 公园" }, { "StartTime", "10:00" }, { "EndTime", "11:30" }, { "Content", "\"" } }, 4);
    }

    static void setProfileAndWishList(const SqliteDatabase& db)
    {
        ASSERT_TRUE(db.execute("UPDATE BodyCheck SET Hospital = ?1, Doctor = ?2, InitialCheckup = ?3, RCheckup_1st = ?4",
            { std::string("协和医院"), std::string("王医生, 主任"), std::string("2011-01-05"), std::string("2011-02-05") }));
        ASSERT_TRUE(db.execute("UPDATE WishList SET NickName = ?1, ItemsName = ?2, ItemsQty = ?3, MsgText = ?4",
            { std::string("宝宝"), std::string("奶瓶" + std::string(20, '|')), std::string("2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"), std::string("谢谢\n大家") }));
    }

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
    store.deleteSource(3, 1);

    auto files = RecordExchange::exportFiles(Database::open());
    EXPECT_EQ(files.at("Feeding.csv"), bom + "Date,Time,Volume,FoodType,Content\r\n"
                                             "2011-06-10,07:00,80,水,\r\n"
                                             "2011-06-10,08:30,120,母乳,\"好, \"\"很\"\"\n多\"\r\n");
    EXPECT_EQ(files.at("Sleeping.csv"), bom + "Date,StartTime,EndTime,Content\r\n");
    EXPECT_EQ(files.at("BodyCheck.csv"), bom + "Hospital,Doctor,InitialCheckup,RCheckup_1st,RCheckup_2nd,RCheckup_3rd,RCheckup_4th,RCheckup_5th,RCheckup_6th,RCheckup_7th\r\n"
                                               ",,,,,,,,,\r\n");
    EXPECT_EQ(files.size(), 7u);
}

TEST_F(RecordExchangeTest, ARoundTripThroughAFreshDeviceGivesTheSameFiles)
{
    addEveryKind();
    setProfileAndWishList(Database::open());
    const auto first = RecordExchange::exportFiles(Database::open());

    SqliteDatabase fresh = freshDatabase("fresh.sqlite");
    for (const auto& outcome : importAll(fresh, first)) {
        EXPECT_TRUE(outcome.ok) << outcome.summary();
        EXPECT_EQ(outcome.present, 0u) << outcome.summary();
    }
    EXPECT_EQ(count(fresh, "SELECT count(*) FROM feeding"), 2);
    // New unsent records of the signed-in user, so the next upload sends them.
    EXPECT_EQ(count(fresh, "SELECT count(*) FROM Others WHERE UserID = 'dad@example.com' AND flag = 0 AND Action = 'A' AND updt = '2011-06-10 21:05:33'"), 1);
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
    store.deleteSource(2, 3);
    const std::string file = "Date,Time,Color,Content\n2011-06-10,10:15,3,\n2011-06-10,10:15,3,\n2011-06-10,11:00,1,\n";

    auto outcome = RecordExchange::importFile(Database::open(), "Diapers.csv", file, "mum@example.com");
    ASSERT_TRUE(outcome.ok) << outcome.summary();
    EXPECT_EQ(outcome.added, 2u); // the second 10:15, and 11:00 whose only copy was deleted
    EXPECT_EQ(outcome.present, 1u);
    EXPECT_EQ(outcome.summary(), "Diapers.csv: 2 added, 1 already there");
    EXPECT_EQ(count(Database::open(), "SELECT count(*) FROM Diapers WHERE Action <> 'D'"), 3);
}

TEST_F(RecordExchangeTest, AMalformedFileIsNamedByLineAndWritesNothing)
{
    const std::string header = "Date,Time,Volume,FoodType,Content\r\n";
    const std::string good = "2011-06-10,08:30,120,母乳,\r\n";
    struct Case {
        std::string bytes;
        std::string summary;
    };
    const Case cases[] = {
        { bom + "Date,Time,Volume,Content\r\n" + good, "Feeding.csv line 1: the column FoodType is missing" },
        { bom + header + good + "2011-02-30,08:30,1,x,\r\n", "Feeding.csv line 3: Date \"2011-02-30\" is not a day (yyyy-MM-dd)" },
        { bom + header + good + "11/06/2011,08:30,1,x,\r\n", "Feeding.csv line 3: Date \"11/06/2011\" is not a day (yyyy-MM-dd)" },
        { bom + header + good + "2011-06-10,8:30,1,x,\r\n", "Feeding.csv line 3: Time \"8:30\" is not a time of day (HH:mm)" },
        { bom + header + good + "2011-06-10,08:30,1,x,\"open\r\nstill open\r\n", "Feeding.csv line 3: a quoted field is not closed (a double quote is missing)" },
        { header + good + "2011-06-10,08:30,1,\xC4\xB8\xC8\xE9,\r\n", "Feeding.csv line 3: the file is not UTF-8 text (save it as CSV UTF-8)" },
        { bom + header + good + "2011-06-10,08:30,1\r\n", "Feeding.csv line 3: the row has 3 fields, the header 5" },
        { bom + header + good + "2011-06-10,08:30,1,x\"y,\r\n", "Feeding.csv line 3: a double quote inside a field that does not start with one (write it as \"\" in a quoted field)" },
        { bom + "Date,Time,Volume,FoodType,Content,Note\r\n", "Feeding.csv line 1: unknown column \"Note\" (the columns are Date, Time, Volume, FoodType, Content)" },
        { bom, "Feeding.csv line 1: the file is empty: the header row of column names is missing" },
    };
    for (const auto& c : cases) {
        auto outcome = RecordExchange::importFile(Database::open(), "Feeding.csv", c.bytes, "mum@example.com");
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.summary(), c.summary);
    }
    EXPECT_EQ(count(Database::open(), "SELECT count(*) FROM feeding"), 0);
    EXPECT_EQ(RecordExchange::importFile(Database::open(), "Notes.csv", header, "").summary(),
        "Notes.csv: not a file of an export (Sleeping.csv, Feeding.csv, Growth.csv, Diapers.csv, Others.csv, BodyCheck.csv, WishList.csv)");
}

TEST_F(RecordExchangeTest, TheDevicesOwnProfileAndWishListAreNeverOverwritten)
{
    SqliteDatabase db = Database::open();
    setProfileAndWishList(db);
    const auto mine = RecordExchange::exportFiles(db);
    const std::string other = bom + "Hospital,Doctor,InitialCheckup,RCheckup_1st,RCheckup_2nd,RCheckup_3rd,RCheckup_4th,RCheckup_5th,RCheckup_6th,RCheckup_7th\r\n"
                                    "别的医院,,,,,,,,,\r\n";
    auto outcome = RecordExchange::importFile(db, "BodyCheck.csv", other, "");
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.summary(), "BodyCheck.csv: 0 added, 1 already there (the device has its own, which is kept)");
    EXPECT_EQ(RecordExchange::exportFiles(db), mine);

    const std::string badWishList = bom + "NickName,ItemsIndex,ItemsName,ItemsQty,ItemsSelection,ItemsDescription,MsgText,PhoneNumbers\r\n"
                                          "x,\"1,2\",a|b,\"1,2,3\",\"0,0\",|,,\r\n";
    EXPECT_EQ(RecordExchange::importFile(freshDatabase("fresh.sqlite"), "WishList.csv", badWishList, "").summary(),
        "WishList.csv line 2: ItemsQty has 3 entries, ItemsIndex 2");
}

}
