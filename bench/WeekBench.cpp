// The week at a glance against its floor, in tables of 100,000 rows per kind (200 a day):
// reading the seven days through the record store and drawing the three bar charts at 2x,
// against the bare indexed queries of the same columns for the same seven days.

#include "app/core/AppStatus.h"
#include "app/core/Database.h"
#include "app/core/SqliteDatabase.h"
#include "app/records/Track_SqliteObject.h"
#include "app/records/Track_Week.h"
#include "app/records/WeekBarChart.h"
#include "app/records/WeekSummary.h"
#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"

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
const DateFields lastDay { 2011, 6, 10, 0, 0 };

std::string dayText(int n)
{
    // 500 distinct days; day 250 is the last day of the week.
    return platform::calendar::dayText(platform::calendar::addDays(lastDay, n - 250));
}

// The row number alone decides the time, so every run stores the same values: row 5 gives 35 % 24
// and 65 % 60, or "11:05".
std::string timeText(int i)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", (i * 7) % 24, (i * 13) % 60);
    return text;
}

// Fills the tables once per process. The library may call a benchmark function several times while
// it settles on an iteration count, and all three benchmarks read the same rows.
void prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::string pattern = (std::filesystem::temp_directory_path() / "velnor-bench-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs the writable buffer of `pattern`. The paths
    // are set before the first database call.
    platform::Paths::configure(mkdtemp(pattern.data()), std::filesystem::path(VELNOR_BUNDLE_DIR));
    Database::createEditableCopyOfDatabaseIfNeeded();
    Track_SqliteObject::mySql().Init();

    SqliteDatabase db = Database::open();
    // One transaction covers all 500,000 inserts; otherwise SQLite would commit each row
    // separately, which is far slower.
    db.beginImmediate();
    // Numbered parameters let one chain of binds serve every table. SQLite counts parameters up to
    // the highest number, so binding ?3 is valid even where the text skips it.
    const std::map<std::string, std::string> inserts {
        { "Sleeping", "INSERT INTO Sleeping (Date, StartTime, EndTime, Content, flag) VALUES (?1, ?2, ?3, ?4, 1)" },
        { "feeding", "INSERT INTO feeding (Date, Time, Volume, FoodType, Content, flag) VALUES (?1, ?2, '120', '母乳', ?4, 1)" },
        { "Growth", "INSERT INTO Growth (Date, Time, Height, Weight, Content, flag) VALUES (?1, ?2, '56.5', '11', ?4, 1)" },
        { "Diapers", "INSERT INTO Diapers (Date, Time, Color, Content, flag) VALUES (?1, ?2, ?5, ?4, 1)" },
        { "Others", "INSERT INTO Others (Date, Title, StartTime, EndTime, Content, flag) VALUES (?1, '散步', ?2, ?3, ?4, 1)" },
    };
    for (const auto& [table, sql] : inserts) {
        SqliteStatement insert = db.prepare(sql);
        for (int i = 0; i < rowsPerKind; ++i) {
            // SQLite refuses new bindings on a statement that has been stepped until it is reset.
            insert.reset();
            const std::string start = timeText(i);
            // Row 50,000 falls on day 250, the first of that day's 200 rows. The end keeps the
            // start's hour with minute 59, so it is never earlier than the start.
            insert.bind(1, dayText(i / rowsPerDay)).bind(2, start).bind(3, start.substr(0, 2) + ":59").bind(4, "note " + std::to_string(i));
            // Only this insert has a fifth parameter; binding it on the others would be out of
            // range. Colors cycle from 0 to 4, 40 rows of each per day.
            if (table == "Diapers")
                insert.bind(5, std::to_string(i % 5));
            insert.execute();
        }
    }
    db.commit();
    Database::checkpoint();
}

// The bare floor: one connection per read, one prepared indexed query, every column copied.
std::size_t bareQuery(const char* sql, const std::string& day)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(Database::path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    // SQLITE_STATIC makes no copy, which works because `day` outlives the statement.
    sqlite3_bind_text(statement, 1, day.c_str(), -1, SQLITE_STATIC);
    std::vector<std::string> values;
    std::size_t rows = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
            const unsigned char* text = sqlite3_column_text(statement, c);
            // A NULL column comes back as a null pointer, which a string cannot be built from. The
            // text is copied because SQLite's pointer does not survive the next step.
            values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    benchmark::DoNotOptimize(values.data());
    return rows;
}

void BM_Week_Read(benchmark::State& state)
{
    prepare();
    for (auto _ : state) {
        auto days = WeekSummary::read(lastDay);
        // The last entry must hold the 200 feedings stored for `lastDay`, so a read that finds too
        // little is not reported as a fast one.
        if (days.back().feedings != rowsPerDay) {
            state.SkipWithError("wrong feeding count");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        benchmark::DoNotOptimize(days.data());
    }
}
BENCHMARK(BM_Week_Read)->Unit(benchmark::kMicrosecond);

void BM_Week_ReadAndDraw(benchmark::State& state)
{
    prepare();
    auto week = Track_Week::create(lastDay);
    week->view();
    // At scale 2 this is 312 by 104 points. The three charts share the image, each through a new
    // canvas, so its allocation stays out of the timing.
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
    // Both ends count: 244 is six days before `lastDay`, 4 June, and 250 is 10 June.
    for (int i = 244; i <= 250; ++i)
        days.push_back(dayText(i));
    const char* queries[] = {
        "SELECT StartTime, EndTime FROM Sleeping WHERE Date = ?1 AND Action <> 'D'",
        "SELECT RecordID, Time, Volume, FoodType, Content FROM feeding WHERE Date = ?1 AND Action <> 'D'",
        "SELECT RecordID, Time, Color, Content FROM Diapers WHERE Date = ?1 AND Action <> 'D'",
    };
    // Each iteration makes 21 calls, three queries for each of seven days, and every call opens
    // its own connection.
    for (auto _ : state)
        for (const auto& day : days)
            for (const char* sql : queries)
                benchmark::DoNotOptimize(bareQuery(sql, day));
}
BENCHMARK(BM_Week_BareQueries)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
