// The record screens against their floors, for days of 200 records of each kind in tables of
// 100,000 rows per kind. Each iteration shows the other of two such days, so nothing read or
// drawn for one iteration can serve the next.
// - the feeding day list opened (read, sorted, rows laid out) and its screen drawn at 2x;
// - the record home loaded (the marks of all five kinds) and its screen drawn at 2x;
// - the week at a glance read (the seven days ending on the shown day) and its charts drawn
//   at 2x.
// The floor of each is the same indexed queries on a connection kept open, each prepared once,
// every column of every row copied out: what reading the screen's rows cannot do without (the
// week reads three ranges of seven days).
// Every benchmark checks the rows it read (and the floors their row counts); one that finds a
// count wrong fails the program.

#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/screens/records/Track.h"
#include "app/screens/records/Track_BiteandSup.h"
#include "app/model/records/store/Track_SqliteObject.h"
#include "app/screens/records/Track_Week.h"
#include "app/model/records/WeekSummary.h"
#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayoutCache.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "app/screens/records/WeekBarChart.h"
#include "bench/RecordTablesFill.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int rowsPerKind = 100000;
constexpr int rowsPerDay = 200;
// The two days shown in turn; the second is the day before the first.
const std::array<DateFields, 2> benchDays { DateFields { 2011, 6, 10, 0, 0 }, DateFields { 2011, 6, 9, 0, 0 } };

// Counts in steps of 86,400 seconds from local noon, so a one-hour daylight-saving shift cannot
// push the result onto a neighbouring date. Day 250 gives 2011-06-10 and day 244 gives 2011-06-04.
std::string dayText(int n)
{
    // 500 distinct days around the shown ones; day 250 is the first shown day.
    const double noon = platform::Clock::fromLocal(2011, 6, 10, 12) + (n - 250) * 86400.0;
    const platform::LocalTime t = platform::Clock::toLocal(noon);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return text;
}

// Scatters the times so that rows are not stored in time order: i = 5 gives 35 % 24 and 65 % 60,
// so "11:05". The pairs repeat after 120 rows, so a day of 200 rows holds 120 distinct times, 80
// of them twice.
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
    if (Database::problem() != DatabaseProblem::None || !std::filesystem::exists(Database::path())) {
        std::fprintf(stderr, "bench_record_screens: FAILED: no database at %s (is the seed built?)\n", Database::path().c_str());
        std::exit(1);
    }
    AppStatus::singtonAppStatus()->setCurrentDate(benchDays[0]);
    SqliteDatabase db = Database::open();
    db.beginImmediate();
    velnor::bench::fillRecordTables(db, rowsPerKind, [](int i) { return dayText(i / rowsPerDay); }, timeText, "母乳");
    if (!db.commit() || velnor::bench::countRows(db, "feeding") != rowsPerKind) {
        std::fprintf(stderr, "bench_record_screens: FAILED: the benchmark's records could not be stored\n");
        std::exit(1);
    }
    Database::checkpoint();
}

const DateFields& dayOf(std::int64_t iteration)
{
    return benchDays[static_cast<std::size_t>(iteration % 2)];
}

// The floor: one connection kept open for the whole benchmark (used by one thread, as the app's
// kept read connection is, so without SQLite's locks), each query prepared once and
// run with its day bound, every column of every row copied out.
class BareQueries {
public:
    explicit BareQueries(const std::vector<const char*>& queries)
    {
        sqlite3_open_v2(Database::path().c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        for (const char* sql : queries) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
            m_statements.push_back(statement);
        }
    }
    ~BareQueries()
    {
        for (sqlite3_stmt* statement : m_statements)
            sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }
    BareQueries(const BareQueries&) = delete;
    BareQueries& operator=(const BareQueries&) = delete;

    // Runs query `index` for `day` (and `last`, the range's last day, as ?2 when given); the
    // number of rows it gave.
    std::size_t run(std::size_t index, const std::string& day, const std::string* last = nullptr)
    {
        sqlite3_stmt* statement = m_statements[index];
        sqlite3_bind_text(statement, 1, day.c_str(), static_cast<int>(day.size()), SQLITE_STATIC);
        if (last)
            sqlite3_bind_text(statement, 2, last->c_str(), static_cast<int>(last->size()), SQLITE_STATIC);
        m_values.clear();
        const std::size_t rows = velnor::bench::copyRows(statement, m_values);
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(m_values.data());
        return rows;
    }
    std::size_t queries() const { return m_statements.size(); }

private:
    sqlite3* m_db = nullptr;
    std::vector<sqlite3_stmt*> m_statements;
    std::vector<std::string> m_values;
};

// Runs every query for the shown day and checks each gave a whole day's rows.
void runFloor(benchmark::State& state, const std::vector<const char*>& queries)
{
    prepare();
    BareQueries bare(queries);
    const std::array<std::string, 2> days { platform::calendar::dayText(benchDays[0]), platform::calendar::dayText(benchDays[1]) };
    std::int64_t iteration = 0;
    for (auto _ : state) {
        const std::string& day = days[static_cast<std::size_t>(iteration++ % 2)];
        for (std::size_t q = 0; q < bare.queries(); ++q)
            if (bare.run(q, day) != rowsPerDay) {
                state.SkipWithError("a bare query read the wrong number of rows");
                return;
            }
    }
}

// Draws views at 2x into an image kept from one iteration to the next, as a window's frames
// are, with the text layouts of the frames before.
class Drawing {
public:
    // `view` and its subtree, on a cleared image of its size; false when nothing was drawn.
    bool draw(const ui::View& view)
    {
        const int width = static_cast<int>(view.frame().width * 2), height = static_cast<int>(view.frame().height * 2);
        if (!m_image || m_image->pixelWidth() != width || m_image->pixelHeight() != height)
            m_image = platform::Image::create(width, height, 2);
        if (!m_image)
            return false;
        platform::Canvas canvas(*m_image, &m_cache);
        canvas.clearAll(platform::Color::white());
        canvas.translate(-view.frame().x, -view.frame().y);
        ui::Renderer::drawTree(canvas, view);
        return true;
    }

private:
    std::shared_ptr<platform::Image> m_image;
    platform::TextLayoutCache m_cache;
};

void BM_FeedingDayList_ShowAndDraw(benchmark::State& state)
{
    prepare();
    const std::map<std::string, std::string> baby { { "Name", "豆豆" }, { "Age", "2011-05-01" }, { "Gender", "女" } };
    auto list = Track_BiteandSup::create();
    Drawing drawing;
    std::int64_t iteration = 0;
    for (auto _ : state) {
        list->getTitle(baby, dayOf(iteration++));
        if (list->rows().size() != rowsPerDay || !drawing.draw(*list->table())) {
            state.SkipWithError("wrong row count, or nothing drawn");
            break;
        }
    }
}
BENCHMARK(BM_FeedingDayList_ShowAndDraw)->Unit(benchmark::kMicrosecond);

void BM_FeedingDayList_TightFloor(benchmark::State& state)
{
    runFloor(state, { "SELECT RecordID, Time, Volume, FoodType, Content FROM feeding WHERE Date = ?1 AND Action <> 'D'" });
}
BENCHMARK(BM_FeedingDayList_TightFloor)->Unit(benchmark::kMicrosecond);

void BM_RecordHome_LoadAndDraw(benchmark::State& state)
{
    prepare();
    auto track = Track::create();
    Drawing drawing;
    std::int64_t iteration = 0;
    for (auto _ : state) {
        track->showDay(dayOf(iteration++));
        track->LoadDateSource();
        bool whole = true;
        for (int column = 0; column < 5; ++column)
            whole = whole && track->markCount(column) == rowsPerDay;
        if (!whole || !drawing.draw(*track->m_dateScrol())) {
            state.SkipWithError("wrong mark count, or nothing drawn");
            break;
        }
    }
}
BENCHMARK(BM_RecordHome_LoadAndDraw)->Unit(benchmark::kMicrosecond);

void BM_RecordHome_TightFloor(benchmark::State& state)
{
    runFloor(state,
        {
            "SELECT StartTime, EndTime FROM Sleeping WHERE Date = ?1 AND Action <> 'D'",
            "SELECT Time FROM feeding WHERE Date = ?1 AND Action <> 'D'",
            "SELECT Time FROM Growth WHERE Date = ?1 AND Action <> 'D'",
            "SELECT Time FROM Diapers WHERE Date = ?1 AND Action <> 'D'",
            "SELECT StartTime, EndTime FROM Others WHERE Date = ?1 AND Action <> 'D'",
        });
}
BENCHMARK(BM_RecordHome_TightFloor)->Unit(benchmark::kMicrosecond);

void BM_Week_ReadAndDraw(benchmark::State& state)
{
    prepare();
    Drawing drawing;
    std::int64_t iteration = 0;
    for (auto _ : state) {
        auto week = Track_Week::create(dayOf(iteration++));
        week->view();
        const auto& days = week->days();
        bool drawn = days.size() == 7 && days.back().feedings == rowsPerDay && days.front().feedings == rowsPerDay;
        for (int tag : { Track_Week::SleepChart, Track_Week::FeedingChart, Track_Week::DiaperChart })
            drawn = drawn && drawing.draw(*week->chart(tag));
        if (!drawn) {
            state.SkipWithError("wrong feeding count, or nothing drawn");
            break;
        }
    }
}
BENCHMARK(BM_Week_ReadAndDraw)->Unit(benchmark::kMicrosecond);

void BM_Week_TightFloor(benchmark::State& state)
{
    prepare();
    // The week's three range queries, each over the seven days ending on the shown one.
    BareQueries bare({
        "SELECT Date, StartTime, EndTime FROM Sleeping WHERE Date BETWEEN ?1 AND ?2 AND Action <> 'D'",
        "SELECT Date, Time, Volume FROM feeding WHERE Date BETWEEN ?1 AND ?2 AND Action <> 'D'",
        "SELECT Date, Time, Color FROM Diapers WHERE Date BETWEEN ?1 AND ?2 AND Action <> 'D'",
    });
    std::array<std::pair<std::string, std::string>, 2> ranges;
    for (std::size_t d = 0; d < 2; ++d)
        ranges[d] = { platform::calendar::dayText(platform::calendar::addDays(benchDays[d], -(WeekSummary::days - 1))),
            platform::calendar::dayText(benchDays[d]) };
    std::int64_t iteration = 0;
    for (auto _ : state) {
        const auto& [first, last] = ranges[static_cast<std::size_t>(iteration++ % 2)];
        for (std::size_t q = 0; q < bare.queries(); ++q)
            if (bare.run(q, first, &last) != static_cast<std::size_t>(rowsPerDay * WeekSummary::days)) {
                state.SkipWithError("a bare query read the wrong number of rows");
                return;
            }
    }
}
BENCHMARK(BM_Week_TightFloor)->Unit(benchmark::kMicrosecond);

}
