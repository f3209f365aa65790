// The record screens against their floors, for a day of 200 records of each kind in tables of
// 100,000 rows per kind:
// - opening the feeding day list (read, sort, rows laid out) against the bare indexed query of
//   its columns;
// - loading and drawing the record home's marks for all five kinds against the five bare
//   indexed queries of their times;
// - reading the week at a glance (the seven days ending on the shown day) and drawing its
//   three bar charts at 2x, against the bare indexed queries of its columns for those days.

#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/screens/records/Track.h"
#include "app/screens/records/Track_BiteandSup.h"
#include "app/model/records/store/Track_SqliteObject.h"
#include "app/screens/records/Track_Week.h"
#include "app/screens/records/WeekBarChart.h"
#include "bench/RecordTablesFill.h"
#include "app/model/records/WeekSummary.h"
#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"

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
const DateFields benchDay { 2011, 6, 10, 0, 0 };
const char* benchDayText = "2011-06-10";

std::string dayText(int n)
{
    // 500 distinct days around the shown one; day 250 is the shown day.
    const double noon = platform::Clock::fromLocal(2011, 6, 10, 12) + (n - 250) * 86400.0;
    const platform::LocalTime t = platform::Clock::toLocal(noon);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return text;
}

std::string timeText(int i)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", (i * 7) % 24, (i * 13) % 60);
    return text;
}

void prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    velnor::bench::makeRecordSandbox();
    AppStatus::singtonAppStatus()->setCurrentDate(benchDay);

    SqliteDatabase db = Database::open();
    db.beginImmediate();
    velnor::bench::fillRecordTables(db, rowsPerKind, [](int i) { return dayText(i / rowsPerDay); }, timeText, "母乳");
    db.commit();
    Database::checkpoint();
}

// The bare floor: one connection per read, one prepared indexed query, every column copied.
std::size_t bareQuery(const char* sql, const char* day = benchDayText)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(Database::path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    std::vector<std::string> values;
    const std::size_t rows = velnor::bench::bareRead(db, sql, day, values);
    sqlite3_close(db);
    benchmark::DoNotOptimize(values.data());
    return rows;
}

void BM_FeedingDayList_Open(benchmark::State& state)
{
    prepare();
    const std::map<std::string, std::string> baby { { "Name", "豆豆" }, { "Age", "2011-05-01" }, { "Gender", "女" } };
    for (auto _ : state) {
        auto list = Track_BiteandSup::create();
        list->getTitle(baby, benchDay);
        if (list->rows().size() != rowsPerDay) {
            state.SkipWithError("wrong row count");
            break;
        }
    }
}
BENCHMARK(BM_FeedingDayList_Open)->Unit(benchmark::kMicrosecond);

void BM_FeedingDayList_BareQuery(benchmark::State& state)
{
    prepare();
    for (auto _ : state)
        if (bareQuery("SELECT RecordID, Time, Volume, FoodType, Content FROM feeding WHERE Date = ?1 AND Action <> 'D'") != rowsPerDay) {
            state.SkipWithError("wrong row count");
            break;
        }
}
BENCHMARK(BM_FeedingDayList_BareQuery)->Unit(benchmark::kMicrosecond);

void BM_RecordHome_LoadAndDraw(benchmark::State& state)
{
    prepare();
    auto track = Track::create();
    for (auto _ : state) {
        track->LoadDateSource();
        if (track->m_note(1)->subviews().size() != rowsPerDay) {
            state.SkipWithError("wrong mark count");
            break;
        }
    }
}
BENCHMARK(BM_RecordHome_LoadAndDraw)->Unit(benchmark::kMicrosecond);

void BM_RecordHome_BareQueries(benchmark::State& state)
{
    prepare();
    const char* queries[] = {
        "SELECT StartTime, EndTime FROM Sleeping WHERE Date = ?1 AND Action <> 'D'",
        "SELECT Time FROM feeding WHERE Date = ?1 AND Action <> 'D'",
        "SELECT Time FROM Growth WHERE Date = ?1 AND Action <> 'D'",
        "SELECT Time FROM Diapers WHERE Date = ?1 AND Action <> 'D'",
        "SELECT StartTime, EndTime FROM Others WHERE Date = ?1 AND Action <> 'D'",
    };
    for (auto _ : state)
        for (const char* sql : queries)
            benchmark::DoNotOptimize(bareQuery(sql));
}
BENCHMARK(BM_RecordHome_BareQueries)->Unit(benchmark::kMicrosecond);

void BM_Week_Read(benchmark::State& state)
{
    prepare();
    for (auto _ : state) {
        auto days = WeekSummary::read(benchDay);
        if (days.back().feedings != rowsPerDay) {
            state.SkipWithError("wrong feeding count");
            break;
        }
        benchmark::DoNotOptimize(days.data());
    }
}
BENCHMARK(BM_Week_Read)->Unit(benchmark::kMicrosecond);

void BM_Week_ReadAndDraw(benchmark::State& state)
{
    prepare();
    auto week = Track_Week::create(benchDay);
    week->view();
    auto image = platform::Image::create(624, 208, 2);
    for (auto _ : state) {
        week->reload();
        for (int tag : { Track_Week::SleepChart, Track_Week::FeedingChart, Track_Week::DiaperChart }) {
            platform::Canvas canvas(*image);
            week->chart(tag)->draw(canvas);
        }
        if (week->days().back().feedings != rowsPerDay) {
            state.SkipWithError("wrong feeding count");
            break;
        }
    }
}
BENCHMARK(BM_Week_ReadAndDraw)->Unit(benchmark::kMicrosecond);

void BM_Week_BareQueries(benchmark::State& state)
{
    prepare();
    std::vector<std::string> days;
    for (int i = -6; i <= 0; ++i)
        days.push_back(platform::calendar::dayText(platform::calendar::addDays(benchDay, i)));
    const char* queries[] = {
        "SELECT StartTime, EndTime FROM Sleeping WHERE Date = ?1 AND Action <> 'D'",
        "SELECT RecordID, Time, Volume, FoodType, Content FROM feeding WHERE Date = ?1 AND Action <> 'D'",
        "SELECT RecordID, Time, Color, Content FROM Diapers WHERE Date = ?1 AND Action <> 'D'",
    };
    for (auto _ : state)
        for (const auto& day : days)
            for (const char* sql : queries)
                benchmark::DoNotOptimize(bareQuery(sql, day.c_str()));
}
BENCHMARK(BM_Week_BareQueries)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
