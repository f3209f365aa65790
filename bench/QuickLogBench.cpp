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
#include "bench/RecordTablesFill.h"
#include "platform/base/Clock.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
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
    platform::Clock::setShared(std::make_shared<platform::VirtualClock>(benchNow()));
    velnor::bench::makeRecordSandbox();
    SqliteDatabase db = Database::open();
    db.beginImmediate();
    velnor::bench::fillRecordTables(db, rowsPerKind, [](int i) { return dayText(i / rowsPerDay); }, timeText, "左侧10分钟 右侧5分钟");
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
    if (sqlite3_open_v2(Database::path().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        failLoudly("the database does not open");
    const std::string today = dayText(days - 1);
    const std::string yesterday = dayText(days - 2);
    struct Query {
        const char* sql;
        const std::string* day;
        std::size_t rows;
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
            const std::size_t rows = velnor::bench::bareRead(db, query.sql, query.day ? query.day->c_str() : nullptr, values);
            if (rows != query.rows)
                failLoudly(std::string("a bare query found ") + std::to_string(rows) + " rows instead of " + std::to_string(query.rows) + ": " + query.sql);
        }
        benchmark::DoNotOptimize(values.data());
    }
    sqlite3_close(db);
}
BENCHMARK(BM_QuickLog_BareQueries)->Unit(benchmark::kMicrosecond);

}
