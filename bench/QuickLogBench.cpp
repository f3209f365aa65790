// Opening the quick log in tables of 100,000 rows per kind (200 a day over 500 days, a feeding
// timer and a sleep timer running) against its bare queries on a connection kept open: the
// newest feeding, diaper and sleep, the feedings of today and yesterday for the estimate, and
// the two timers. Either side that finds less than it should stops the program with a FAILED
// line (and scripts/bench with it), so a figure never comes from work left undone.

#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/records/LiveTimerStore.h"
#include "app/model/records/store/Track_SqliteObject.h"
#include "app/screens/quicklog/QuickLog.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int rowsPerKind = 100000;
constexpr int rowsPerDay = 200;
constexpr int days = rowsPerKind / rowsPerDay;

[[noreturn]] void failLoudly(const std::string& what)
{
    std::fprintf(stderr, "bench_quicklog: FAILED: %s\n", what.c_str());
    std::exit(1);
}

// Day n of the 500, the last one being today.
std::string dayText(int n)
{
    const double noon = platform::Clock::fromLocal(2011, 6, 10, 12) + (n - (days - 1)) * 86400.0;
    const platform::LocalTime t = platform::Clock::toLocal(noon);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return text;
}

// 200 distinct times a day, every 7 minutes from 00:00 (the last at 23:13).
std::string timeText(int i)
{
    const int minutes = (i % rowsPerDay) * 7;
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
    return text;
}

double benchNow()
{
    return platform::Clock::fromLocal(2011, 6, 10, 23, 30);
}

void prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::string pattern = (std::filesystem::temp_directory_path() / "velnor-bench-XXXXXX").string();
    static const std::filesystem::path home = mkdtemp(pattern.data());
    platform::Paths::configure(home, std::filesystem::path(VELNOR_BUNDLE_DIR));
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    });
    platform::Clock::setShared(std::make_shared<platform::VirtualClock>(benchNow()));
    Database::createEditableCopyOfDatabaseIfNeeded();
    Track_SqliteObject::mySql().Init();

    SqliteDatabase db = Database::open();
    db.beginImmediate();
    const std::map<std::string, std::string> inserts {
        { "Sleeping", "INSERT INTO Sleeping (Date, StartTime, EndTime, Content, flag) VALUES (?1, ?2, ?3, ?4, 1)" },
        { "feeding", "INSERT INTO feeding (Date, Time, Volume, FoodType, Content, flag) VALUES (?1, ?2, '', '左侧10分钟 右侧5分钟', ?4, 1)" },
        { "Growth", "INSERT INTO Growth (Date, Time, Height, Weight, Content, flag) VALUES (?1, ?2, '56.5', '11', ?4, 1)" },
        { "Diapers", "INSERT INTO Diapers (Date, Time, Color, Content, flag) VALUES (?1, ?2, '2', ?4, 1)" },
        { "Others", "INSERT INTO Others (Date, Title, StartTime, EndTime, Content, flag) VALUES (?1, '散步', ?2, ?3, ?4, 1)" },
    };
    for (const auto& [table, sql] : inserts) {
        SqliteStatement insert = db.prepare(sql);
        for (int i = 0; i < rowsPerKind; ++i) {
            insert.reset();
            const std::string start = timeText(i);
            insert.bind(1, dayText(i / rowsPerDay)).bind(2, start).bind(3, start.substr(0, 3) + "59").bind(4, "note " + std::to_string(i));
            insert.execute();
        }
    }
    LiveTimerStore::write(db, LiveTimer::feeding(LiveTimer::left, benchNow() - 600));
    LiveTimerStore::write(db, LiveTimer::sleep(benchNow() - 3600));
    db.commit();
    Database::checkpoint();
}

void BM_QuickLog_Open(benchmark::State& state)
{
    prepare();
    for (auto _ : state) {
        auto log = QuickLog::create();
        log->view();
        log->viewWillAppear(false);
        // The newest feeding is today's 23:13 one, and the estimate rests on a day's 200.
        if (log->tileText(0).find("喂奶中") == std::string::npos || log->tileText(1).find("17分前") == std::string::npos
            || log->nextFeedText().find("根据最近") == std::string::npos)
            failLoudly("the quick log did not show what the tables hold: " + log->tileText(0) + " / " + log->tileText(1) + " / " + log->nextFeedText());
    }
}
BENCHMARK(BM_QuickLog_Open)->Unit(benchmark::kMicrosecond);

void BM_QuickLog_BareQueries(benchmark::State& state)
{
    prepare();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(Database::path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        failLoudly("the database does not open");
    const std::string today = dayText(days - 1);
    const std::string yesterday = dayText(days - 2);
    struct Query {
        const char* sql;
        const std::string* day;
        int rows;
    };
    const Query queries[] = {
        { "SELECT Date, RecordID, Time, Volume, FoodType, Content FROM feeding WHERE Date <= ?1 AND Action <> 'D' ORDER BY Date DESC, Time DESC LIMIT 1", &today, 1 },
        { "SELECT Date, RecordID, Time, Color, Content FROM Diapers WHERE Date <= ?1 AND Action <> 'D' ORDER BY Date DESC, Time DESC LIMIT 1", &today, 1 },
        { "SELECT Date, RecordID, StartTime, EndTime, Content FROM Sleeping WHERE Date <= ?1 AND Action <> 'D' ORDER BY Date DESC, EndTime DESC LIMIT 1", &today, 1 },
        { "SELECT StartedAt, Side, SideSince, PausedSince, Parts, Wakings FROM LiveTimers WHERE Kind = 1", nullptr, 1 },
        { "SELECT StartedAt, Side, SideSince, PausedSince, Parts, Wakings FROM LiveTimers WHERE Kind = 0", nullptr, 1 },
        { "SELECT Time FROM feeding WHERE Date = ?1 AND Action <> 'D'", &yesterday, rowsPerDay },
        { "SELECT Time FROM feeding WHERE Date = ?1 AND Action <> 'D'", &today, rowsPerDay },
    };
    std::vector<std::string> values;
    for (auto _ : state) {
        values.clear();
        for (const Query& query : queries) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, query.sql, -1, &statement, nullptr);
            if (query.day)
                sqlite3_bind_text(statement, 1, query.day->c_str(), -1, SQLITE_STATIC);
            int rows = 0;
            const int columns = sqlite3_column_count(statement);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                ++rows;
                for (int c = 0; c < columns; ++c) {
                    const unsigned char* text = sqlite3_column_text(statement, c);
                    values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
                }
            }
            sqlite3_finalize(statement);
            if (rows != query.rows)
                failLoudly(std::string("a bare query found ") + std::to_string(rows) + " rows instead of " + std::to_string(query.rows) + ": " + query.sql);
        }
        benchmark::DoNotOptimize(values.data());
    }
    sqlite3_close(db);
}
BENCHMARK(BM_QuickLog_BareQueries)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
