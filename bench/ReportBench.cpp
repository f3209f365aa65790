// The check-up summary and the pattern screen for a year of records (about 30,000 rows: per
// day a night in two pieces and four naps, 40 feedings, 30 diapers, 6 other entries, and a
// growth record a month):
// - the report read, drawn and written as a PDF, and as the 2x picture (goal: 200 ms);
// - the pattern screen of 30 days read and drawn at 2x, against the bare range queries of the
//   same days on a connection kept open with its statements prepared once.
// Each benchmark checks what it read (rows counted) and stops with an error when it is short.

#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/report/CheckupReport.h"
#include "app/model/report/CheckupReportFile.h"
#include "app/model/records/RecordCharts.h"
#include "app/model/records/store/Track_SqliteObject.h"
#include "app/screens/records/RecordChartScreen.h"
#include "app/screens/records/RecordChartViews.h"
#include "bench/RecordTablesFill.h"
#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayoutCache.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int days = 365;
constexpr int sleepsPerDay = 6;
constexpr int feedingsPerDay = 40;
constexpr int diapersPerDay = 30;
constexpr int othersPerDay = 6;
constexpr int patternDays = 30;
const DateFields lastDay { 2011, 6, 10, 0, 0 };

std::string hhmm(int minutes)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60 % 24, minutes % 60);
    return text;
}

void prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    velnor::bench::makeRecordSandbox();
    platform::Clock::setShared(std::make_shared<platform::VirtualClock>(platform::Clock::fromLocal(2011, 6, 10, 18)));
    const DateFields born = platform::calendar::addDays(lastDay, -(days + 20));
    AppStatus::singtonAppStatus()->setBBirthDay(platform::calendar::dayText(born));

    SqliteDatabase db = Database::open();
    db.beginImmediate();
    db.execute("INSERT INTO User (uId, uName, uEmail, babyid, bNickname, bSex, bBirthday) VALUES ('7', '妈妈', 'm@example.cn', '11', '豆豆', 'F', ?1)",
        { platform::calendar::dayText(born) });
    db.executeScript("UPDATE BodyCheck SET Hospital = '协和医院', RCheckup_1st = '2011-07-01'");
    SqliteStatement sleep = db.prepare("INSERT INTO Sleeping (Date, StartTime, EndTime, Content, flag) VALUES (?1, ?2, ?3, '', 1)");
    SqliteStatement feeding = db.prepare("INSERT INTO feeding (Date, Time, Volume, FoodType, Content, flag) VALUES (?1, ?2, ?3, '奶粉', '', 1)");
    SqliteStatement diaper = db.prepare("INSERT INTO Diapers (Date, Time, Color, Content, flag) VALUES (?1, ?2, ?3, '', 1)");
    SqliteStatement other = db.prepare("INSERT INTO Others (Date, Title, StartTime, EndTime, Content, flag) VALUES (?1, '散步', ?2, ?3, '', 1)");
    SqliteStatement growth = db.prepare("INSERT INTO Growth (Date, Time, Height, Weight, Content, flag) VALUES (?1, '10:00', ?2, ?3, '', 1)");
    for (int d = 0; d < days; ++d) {
        const std::string day = platform::calendar::dayText(platform::calendar::addDays(lastDay, d - days + 1));
        auto run = [](SqliteStatement& s) {
            s.execute();
            s.reset();
        };
        sleep.bind(1, day).bind(2, "00:00").bind(3, hhmm(5 * 60 + d % 60));
        run(sleep);
        for (int n = 0; n < 4; ++n) {
            sleep.bind(1, day).bind(2, hhmm(9 * 60 + n * 150)).bind(3, hhmm(10 * 60 + n * 150));
            run(sleep);
        }
        sleep.bind(1, day).bind(2, hhmm(21 * 60 + d % 50)).bind(3, "23:59");
        run(sleep);
        for (int n = 0; n < feedingsPerDay; ++n) {
            feeding.bind(1, day).bind(2, hhmm(n * 36)).bind(3, std::to_string(60 + (n + d) % 7 * 10));
            run(feeding);
        }
        for (int n = 0; n < diapersPerDay; ++n) {
            diaper.bind(1, day).bind(2, hhmm(n * 48 + 5)).bind(3, std::to_string((n + d) % 5));
            run(diaper);
        }
        for (int n = 0; n < othersPerDay; ++n) {
            other.bind(1, day).bind(2, hhmm(n * 200)).bind(3, hhmm(n * 200 + 30));
            run(other);
        }
        if (d % 30 == 0) {
            growth.bind(1, day).bind(2, std::to_string(55 + d / 30 * 2)).bind(3, std::to_string(10 + d / 30));
            run(growth);
        }
    }
    db.commit();
    Database::checkpoint();
}

// What a report of this sandbox must hold: the 30-day averages of the seeded days.
bool reportIsWhole(const CheckupReport& report)
{
    return report.month.averages.days == 30 && report.month.averages.feedings == feedingsPerDay && report.month.averages.diapers == diapersPerDay
        && report.charts.days.size() == CheckupReport::defaultPatternDays && report.weight && report.length;
}

void BM_Report_Pdf(benchmark::State& state)
{
    prepare();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string error;
        auto report = CheckupReport::make(CheckupReport::defaultPatternDays, error);
        if (!report || !reportIsWhole(*report)) {
            state.SkipWithError(("the report is short: " + error).c_str());
            break;
        }
        const std::string pdf = CheckupReportFile::pdf(*report, error);
        if (pdf.size() < 10000) {
            state.SkipWithError(("no PDF: " + error).c_str());
            break;
        }
        bytes = pdf.size();
    }
    state.counters["pdf_KB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_Report_Pdf)->Unit(benchmark::kMillisecond);

void BM_Report_Png(benchmark::State& state)
{
    prepare();
    for (auto _ : state) {
        std::string error;
        auto report = CheckupReport::make(CheckupReport::defaultPatternDays, error);
        if (!report || !reportIsWhole(*report)) {
            state.SkipWithError(("the report is short: " + error).c_str());
            break;
        }
        const auto png = CheckupReportFile::picture(*report)->encodePNG();
        if (png.size() < 10000) {
            state.SkipWithError("no picture");
            break;
        }
    }
}
BENCHMARK(BM_Report_Png)->Unit(benchmark::kMillisecond);

void BM_Pattern30_LoadAndDraw(benchmark::State& state)
{
    prepare();
    auto screen = Track_Pattern::create(patternDays);
    screen->view();
    const auto& chart = screen->patternChart();
    auto image = platform::Image::create(static_cast<int>(chart->frame().width * 2), static_cast<int>(chart->frame().height * 2), 2);
    // The renderer draws with its text cache, so the hour and day labels are laid out once.
    platform::TextLayoutCache cache;
    for (auto _ : state) {
        screen->reload();
        {
            platform::Canvas canvas(*image, &cache);
            chart->draw(canvas);
        }
        const SleepPattern& pattern = chart->pattern();
        // Per day a night's tail and head (joined across midnight) and four naps; 40 feedings, 30 diapers.
        if (pattern.feedings.size() != patternDays * feedingsPerDay || pattern.diapers.size() != patternDays * diapersPerDay
            || pattern.sleeps.size() != patternDays * sleepsPerDay) {
            state.SkipWithError("the pattern is short");
            break;
        }
    }
}
BENCHMARK(BM_Pattern30_LoadAndDraw)->Unit(benchmark::kMicrosecond);

// The read alone (the records of the days, the pattern and the totals), without the drawing.
void BM_Pattern30_Load(benchmark::State& state)
{
    prepare();
    for (auto _ : state) {
        const RecordCharts charts = RecordCharts::read(lastDay, patternDays);
        if (charts.pattern.feedings.size() != patternDays * feedingsPerDay) {
            state.SkipWithError("the pattern is short");
            break;
        }
    }
}
BENCHMARK(BM_Pattern30_Load)->Unit(benchmark::kMicrosecond);

// The floor: the same days' rows (those the screen reads: the shown days and the six before,
// for the averages), one range query per kind on a connection opened once, statements
// prepared once, every column copied.
void BM_Pattern30_BareQueries(benchmark::State& state)
{
    prepare();
    sqlite3* db = nullptr;
    sqlite3_open_v2(Database::path().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const char* queries[] = {
        "SELECT Date, StartTime, EndTime FROM Sleeping WHERE Date BETWEEN ?1 AND ?2 AND Action <> 'D'",
        "SELECT Date, Time, Volume FROM feeding WHERE Date BETWEEN ?1 AND ?2 AND Action <> 'D'",
        "SELECT Date, Time, Color FROM Diapers WHERE Date BETWEEN ?1 AND ?2 AND Action <> 'D'",
    };
    std::vector<sqlite3_stmt*> statements;
    for (const char* sql : queries) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        statements.push_back(statement);
    }
    const int read = RecordCharts::daysToRead(patternDays);
    const std::string first = platform::calendar::dayText(platform::calendar::addDays(lastDay, -(read - 1)));
    const std::string last = platform::calendar::dayText(lastDay);
    const std::size_t expected = static_cast<std::size_t>(read) * (sleepsPerDay + feedingsPerDay + diapersPerDay);
    for (auto _ : state) {
        std::vector<std::string> values;
        std::size_t rows = 0;
        for (sqlite3_stmt* statement : statements) {
            sqlite3_reset(statement);
            sqlite3_bind_text(statement, 1, first.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(statement, 2, last.c_str(), -1, SQLITE_STATIC);
            const int columns = sqlite3_column_count(statement);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                ++rows;
                for (int c = 0; c < columns; ++c) {
                    const unsigned char* text = sqlite3_column_text(statement, c);
                    values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
                }
            }
        }
        benchmark::DoNotOptimize(values.data());
        if (rows != expected) {
            state.SkipWithError("the bare queries read too few rows");
            break;
        }
    }
    for (sqlite3_stmt* statement : statements)
        sqlite3_finalize(statement);
    sqlite3_close(db);
}
BENCHMARK(BM_Pattern30_BareQueries)->Unit(benchmark::kMicrosecond);

}
