// `velnor import` of a large file against its floor: 100,000 feedings of one CSV file into a
// device that has none, against inserting the same rows, already split into their values, with
// a bare prepared statement in one transaction. Both start from a fresh copy of the seed
// database, made outside the timed part. Each run checks that every row was stored and stops
// the program with an error otherwise.

#include "app/model/core/Database.h"
#include "app/model/core/SyncSchema.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/records/RecordExchange.h"
#include "platform/base/Paths.h"
#include "tests/support/TempHome.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100000;
const std::string kMail = "mum@example.com";

struct Feeding {
    std::string date, time, volume, foodType, content;
};

const std::vector<Feeding>& feedings()
{
    static const std::vector<Feeding> rows = [] {
        std::vector<Feeding> made;
        made.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            char day[16], time[8];
            std::snprintf(day, sizeof day, "%04d-%02d-%02d", 2000 + i / 3720, 1 + (i / 310) % 12, 1 + (i / 10) % 28);
            std::snprintf(time, sizeof time, "%02d:%02d", (i * 7) % 24, (i * 13) % 60);
            made.push_back({ day, time, std::to_string(60 + i % 180), i % 3 ? "母乳" : "奶粉", i % 5 ? "" : "吃得很好, 睡了 \"一会儿\"" });
        }
        return made;
    }();
    return rows;
}

// The export file of those rows.
const std::string& feedingFile()
{
    static const std::string file = [] {
        std::string bytes = "\xEF\xBB\xBF" "Date,Time,Volume,FoodType,Content\r\n";
        for (const auto& f : feedings()) {
            const bool quoted = !f.content.empty();
            std::string content = f.content;
            for (std::size_t at = 0; (at = content.find('"', at)) != std::string::npos; at += 2)
                content.insert(at, 1, '"');
            bytes += f.date + "," + f.time + "," + f.volume + "," + f.foodType + "," + (quoted ? "\"" + content + "\"" : "") + "\r\n";
        }
        return bytes;
    }();
    return file;
}

velnor::test::TempHome& home()
{
    static velnor::test::TempHome* h = [] {
        auto* made = new velnor::test::TempHome();
        std::atexit([] { delete h; });
        platform::Paths::configure(made->path(), std::filesystem::path(VELNOR_BUNDLE_DIR));
        return made;
    }();
    return *h;
}

// A device without records: the seed database, copied afresh.
std::filesystem::path freshDevice()
{
    const auto file = home().path() / "device.sqlite";
    std::error_code ec;
    for (const char* suffix : { "", "-wal", "-shm" })
        std::filesystem::remove(file.string() + suffix, ec);
    std::filesystem::copy_file(Database::seedPath(), file, ec);
    // As a device has it after its first launch: the seed with the sync columns added.
    SyncSchema::addIfMissing(SqliteDatabase(file));
    return file;
}

std::int64_t feedingRows(const SqliteDatabase& db)
{
    SqliteStatement count = db.prepare("SELECT count(*) FROM feeding");
    return count.step() ? count.integer(0) : -1;
}

// A run that did not store every row measures nothing: the program stops, loudly.
void checkStored(benchmark::State& state, const SqliteDatabase& db, const char* what)
{
    const std::int64_t rows = feedingRows(db);
    if (rows == kRows)
        return;
    std::fprintf(stderr, "bench_record_exchange: %s stored %lld of %d rows\n", what, static_cast<long long>(rows), kRows);
    state.SkipWithError("not every row was stored");
    std::exit(1);
}

void BM_Import100000Feedings_RecordExchange(benchmark::State& state)
{
    const std::string& file = feedingFile();
    for (auto _ : state) {
        state.PauseTiming();
        SqliteDatabase db(freshDevice());
        state.ResumeTiming();
        auto outcome = RecordExchange::importFile(db, "Feeding.csv", file, kMail);
        state.PauseTiming();
        if (!outcome.ok)
            std::fprintf(stderr, "bench_record_exchange: %s\n", outcome.summary().c_str());
        checkStored(state, db, "the import");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Import100000Feedings_RecordExchange)->Unit(benchmark::kMillisecond);

// A key a row, made once (the import makes its keys as it goes: a few nanoseconds each).
const std::vector<std::string>& keys()
{
    static const std::vector<std::string> made = [] {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < feedings().size(); ++i)
            out.push_back(SyncSchema::newKey());
        return out;
    }();
    return made;
}

void BM_Import100000Feedings_BareInsert(benchmark::State& state)
{
    const auto& rows = feedings();
    for (auto _ : state) {
        state.PauseTiming();
        SqliteDatabase db(freshDevice());
        state.ResumeTiming();
        db.beginImmediate();
        // The same rows as the import stores: each with its change time and a key of its own.
        SqliteStatement insert = db.prepare("INSERT INTO feeding (UserID, Date, Time, Volume, FoodType, Content, flag, Action, updt, "
                                            "Changed, SyncKey, Known) "
                                            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, 'A', '2011-06-10 21:05:33', 1307711133000, ?7, 0)");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& f = rows[i];
            insert.reset();
            insert.bind(1, kMail).bind(2, f.date).bind(3, f.time).bind(4, f.volume).bind(5, f.foodType).bind(6, f.content).bind(7, keys()[i]);
            insert.execute();
        }
        insert = SqliteStatement();
        db.commit();
        state.PauseTiming();
        checkStored(state, db, "the bare insert");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Import100000Feedings_BareInsert)->Unit(benchmark::kMillisecond);

}
