#include "app/model/server/Quovis.h"

#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/core/Settings.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/records/RecordKind.h"
#include "app/model/records/store/Track_SqliteObject.h"
#include "tests/app/model/server/CannedDataServer.h"
#include "tests/support/BackendProcess.h"
#include "tests/support/TempHome.h"
#include "tests/support/VelnorProcess.h"

#include "platform/base/Workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

namespace {

using Fields = Track_SqliteObject::Fields;
using velnor::test::CannedDataServer;
const std::string kMail = "mum@example.com";

class UploadReliability : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database::createEditableCopyOfDatabaseIfNeeded();
        Track_SqliteObject::mySql().Init();
        AppStatus::singtonAppStatus()->setUMail(kMail);
    }

    void TearDown() override { EXPECT_TRUE(platform::Workers::joinAll(60)); }

    static std::int64_t count(const std::string& sql)
    {
        SqliteDatabase db = Database::open();
        SqliteStatement s = db.prepare(sql);
        return s.step() ? s.integer(0) : -1;
    }

    static void addUnsentFeedings(int rows)
    {
        SqliteDatabase db = Database::open();
        SqliteStatement insert = db.prepare("INSERT INTO feeding (UserID, Date, Time, Volume, Action, updt) VALUES (?1, '2011-06-09', '08:00', ?2, 'A', '2011-06-09 08:00:00')");
        for (int i = 0; i < rows; ++i) {
            insert.reset();
            insert.bind(1, kMail).bind(2, std::to_string(i));
            ASSERT_TRUE(insert.execute());
        }
    }

    velnor::test::TempHome m_home;
};

TEST_F(UploadReliability, WritesFromTheMainThreadWhileAnUploadRunsAreNotLost)
{
    CannedDataServer server;
    Settings::shared().set(Settings::DataServerBase, server.dataBase());
    addUnsentFeedings(300);
    auto& store = Track_SqliteObject::mySql();

    Quovis::UploadData();
    for (int i = 0; i < 60; ++i)
        store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "09:00" }, { "Volume", "v" + std::to_string(i) } }, 1);

    // Another connection holding the write lock for a while, as an upload does when it marks
    // a row: the user's change waits for it instead of failing.
    SqliteDatabase holder = Database::open();
    ASSERT_TRUE(holder.beginImmediate());
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        holder.commit();
    });
    store.addNewSource({ { "Date", "2011-06-10" }, { "Time", "10:00" }, { "Volume", "while locked" } }, 1);
    release.join();

    ASSERT_TRUE(platform::Workers::joinAll(60));
    EXPECT_EQ(count("SELECT count(*) FROM feeding WHERE Date = '2011-06-10'"), 61);
    EXPECT_EQ(count("SELECT count(*) FROM feeding WHERE Volume = 'while locked'"), 1);
    Quovis::BeginUpload();
    EXPECT_EQ(count("SELECT count(*) FROM feeding WHERE flag = 0"), 0);
}

TEST_F(UploadReliability, TheLogStaysBoundedAcrossUploadRunsAndCheckpoints)
{
    CannedDataServer server;
    Settings::shared().set(Settings::DataServerBase, server.dataBase());
    const std::filesystem::path wal = Database::path().string() + "-wal";
    std::vector<std::uintmax_t> sizes;
    for (int cycle = 0; cycle < 12; ++cycle) {
        addUnsentFeedings(150);
        Quovis::BeginUpload();
        sizes.push_back(std::filesystem::exists(wal) ? std::filesystem::file_size(wal) : 0);
        EXPECT_TRUE(Database::checkpoint());
    }
    EXPECT_EQ(count("SELECT count(*) FROM feeding WHERE flag = 0"), 0);
    // Every cycle writes about as much as the first; after a checkpoint the log is reused
    // from its start, so it never grows past what one cycle needs.
    const auto first = *std::max_element(sizes.begin(), sizes.begin() + 3);
    const auto later = *std::max_element(sizes.begin() + 3, sizes.end());
    EXPECT_GT(first, 0u);
    EXPECT_LE(later, first + first / 4) << "the log grows from run to run";
}

// The server's copy of every record the app sent: (kind letter, RecordID) to the values in
// the app's column order, Action last.
using ServerRecords = std::map<std::pair<std::string, std::int64_t>, std::vector<std::string>>;

std::string serverColumn(const std::string& column)
{
    static const std::map<std::string, std::string> names {
        { "Date", "date" }, { "Time", "time" }, { "StartTime", "start_time" }, { "EndTime", "end_time" },
        { "Volume", "volume" }, { "FoodType", "food_type" }, { "Color", "color" }, { "Height", "height" },
        { "Weight", "weight" }, { "Title", "title" }, { "Content", "content" }, { "Action", "action" },
    };
    return names.at(column);
}

std::vector<std::string> comparedColumns(const RecordKindInfo& info)
{
    std::vector<std::string> columns { "Date" };
    columns.insert(columns.end(), info.columns.begin(), info.columns.end());
    columns.push_back("Content");
    columns.push_back("Action");
    return columns;
}

ServerRecords serverRecords(const std::filesystem::path& backendDatabase)
{
    ServerRecords records;
    SqliteDatabase db(backendDatabase);
    for (const RecordKindInfo* info : RecordKinds::uploadOrder()) {
        std::string sql = "SELECT record_id";
        for (const auto& column : comparedColumns(*info))
            sql += ", " + serverColumn(column);
        sql += " FROM activity WHERE kind = ?1";
        SqliteStatement s = db.prepare(sql);
        s.bind(1, info->event);
        while (s.step()) {
            std::vector<std::string> values;
            for (int c = 1; c < s.columnCount(); ++c)
                values.push_back(s.text(c));
            records[{ info->event, s.integer(0) }] = values;
        }
    }
    return records;
}

ServerRecords localRecords()
{
    ServerRecords records;
    SqliteDatabase db = Database::open();
    for (const RecordKindInfo* info : RecordKinds::uploadOrder()) {
        std::string sql = "SELECT RecordID";
        for (const auto& column : comparedColumns(*info))
            sql += ", " + column;
        SqliteStatement s = db.prepare(sql + " FROM " + info->table);
        while (s.step()) {
            std::vector<std::string> values;
            for (int c = 1; c < s.columnCount(); ++c)
                values.push_back(s.text(c));
            records[{ info->event, s.integer(0) }] = values;
        }
    }
    return records;
}

// How many upload requests the backend's log shows it answered with the given fault.
std::size_t uploadFaults(const std::string& log, const std::string& fault)
{
    const std::string line = "fault: " + fault + " /data/UploadBabyActivity.php";
    std::size_t found = 0;
    for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + line.size()))
        ++found;
    return found;
}

std::int64_t unsentRows(const std::string& condition)
{
    std::string sql = "SELECT 0";
    for (const RecordKindInfo* info : RecordKinds::uploadOrder())
        sql += " + (SELECT count(*) FROM " + info->table + " WHERE " + condition + ")";
    SqliteDatabase db = Database::open();
    SqliteStatement s = db.prepare(sql);
    return s.step() ? s.integer(0) : -1;
}

// Random adds, edits and deletions on the main thread while uploads run against a server
// that refuses, garbles and drops requests, and a last few while it is away; once it
// behaves, one full upload leaves the server holding exactly the latest state of every row.
TEST_F(UploadReliability, SoakWithAFaultyServerEndsWithTheServerHoldingTheLatestStateOfEveryRow)
{
    velnor::test::BackendProcess backend;
    ASSERT_EQ(backend.registerAccount(kMail, "soak-secret", "mum"), 1);
    // A fixed seed: the server draws the same faults for its n-th request in every run.
    backend.restart({ "--fault-refuse", "0.2", "--fault-html", "0.1", "--fault-drop", "0.1", "--fault-delay-ms", "1", "--fault-seed", "20110610" });
    Settings::shared().set(Settings::DataServerBase, backend.dataBase());

    auto& store = Track_SqliteObject::mySql();
    std::mt19937 random(20110610);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Live (not deleted) RecordIDs per store code.
    std::map<int, std::vector<std::int64_t>> live;

    auto fieldsFor = [&](int code, int serial) {
        Fields fields { { "Date", "2011-06-" + std::to_string(10 + pick(3)) }, { "Content", "n" + std::to_string(serial) + " & = + #" } };
        for (const auto& column : RecordKinds::forStoreCode(code)->columns)
            fields[column] = column == "Color" ? std::to_string(pick(6)) : column + std::to_string(pick(1000));
        return fields;
    };
    auto randomChange = [&](int op) {
        const int code = pick(5);
        auto& ids = live[code];
        const int choice = pick(100);
        if (ids.empty() || choice < 55) {
            store.addNewSource(fieldsFor(code, op), code);
            ids.push_back(count("SELECT max(RecordID) FROM " + RecordKinds::forStoreCode(code)->table));
        } else if (choice < 85) {
            store.updateSource(fieldsFor(code, op), code, ids[static_cast<std::size_t>(pick(static_cast<int>(ids.size())))]);
        } else {
            const auto at = ids.begin() + pick(static_cast<int>(ids.size()));
            store.deleteSource(*at, code);
            ids.erase(at);
        }
    };

    for (int op = 0; op < 300; ++op) {
        randomChange(op);
        if (op % 60 == 59)
            Quovis::UploadData();
    }
    ASSERT_TRUE(platform::Workers::joinAll(120));
    // Every change starts an upload of its kind's newest unsent row, so how many faulted rows
    // a later request sent after all depends on how the threads ran; what the server did to
    // its requests does not.
    const std::string log = backend.logText();
    for (const char* fault : { "refused", "HTML page for", "dropped" })
        EXPECT_GT(uploadFaults(log, fault), 0u) << "the faults never hit: " << fault;

    // The last changes find no server: they wait, unsent, for the clean run.
    backend.stop();
    for (int op = 300; op < 310; ++op)
        randomChange(op);
    ASSERT_TRUE(platform::Workers::joinAll(120));
    EXPECT_GT(unsentRows("flag = 0"), 0) << "a change was marked sent with no server to take it";

    backend.restart();
    Settings::shared().set(Settings::DataServerBase, backend.dataBase());
    Quovis::UploadData();
    ASSERT_TRUE(platform::Workers::joinAll(120));
    backend.stop();

    EXPECT_EQ(unsentRows("flag <> 1"), 0);
    const ServerRecords local = localRecords();
    const ServerRecords server = serverRecords(backend.dataDir() / "backend.sqlite");
    EXPECT_GT(local.size(), 150u);
    EXPECT_EQ(server.size(), local.size());
    for (const auto& [key, values] : local) {
        auto it = server.find(key);
        ASSERT_NE(it, server.end()) << key.first << " " << key.second << " never reached the server";
        EXPECT_EQ(it->second, values) << key.first << " " << key.second;
    }
    std::size_t deleted = 0;
    for (const auto& [key, values] : local)
        deleted += values.back() == "D";
    EXPECT_GT(deleted, 0u);
}

// The app killed in the middle of a run, with rows the server confirmed but not yet marked:
// the next run sends those again and the server keeps each record once, with its latest state.
TEST_F(UploadReliability, AKillDuringABatchedUploadLeavesNoDuplicateAfterTheNextRun)
{
    constexpr int rows = 400;
    velnor::test::BackendProcess backend({ "--fault-delay-ms", "2" });
    ASSERT_EQ(backend.registerAccount(kMail, "kill-secret", "mum"), 1);
    addUnsentFeedings(rows);
    Database::checkpoint();
    const auto backendDatabase = backend.dataDir() / "backend.sqlite";
    auto received = [&] {
        SqliteDatabase db(backendDatabase);
        SqliteStatement s = db.prepare("SELECT count(*) FROM activity");
        return s.step() ? s.integer(0) : 0;
    };
    {
        velnor::test::VelnorProcess app(m_home.path(), backend.dataBase());
        app.send("event become-active\n");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (received() < rows / 3 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        app.killNow();
    }
    const auto beforeRestart = received();
    const auto marked = count("SELECT count(*) FROM feeding WHERE flag = 1");
    ASSERT_GE(beforeRestart, rows / 3);
    ASSERT_LT(beforeRestart, rows) << "the run ended before the kill";
    EXPECT_LT(marked, beforeRestart) << "no confirmed row was waiting for its batch";

    backend.restart();
    {
        velnor::test::VelnorProcess app(m_home.path(), backend.dataBase());
        app.send("event become-active\nsettle 120\nquit\n");
        EXPECT_EQ(app.finish(), 0);
    }
    EXPECT_EQ(count("SELECT count(*) FROM feeding WHERE flag = 0"), 0);
    const ServerRecords server = serverRecords(backendDatabase);
    const ServerRecords local = localRecords();
    EXPECT_EQ(server, local);
    SqliteDatabase db(backendDatabase);
    SqliteStatement duplicates = db.prepare("SELECT count(*) - count(DISTINCT kind || ':' || record_id) FROM activity");
    ASSERT_TRUE(duplicates.step());
    EXPECT_EQ(duplicates.integer(0), 0);
}

}
