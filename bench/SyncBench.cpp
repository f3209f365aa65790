// Reading an account's records again when nothing changed, against a full restore of the same
// account (10,000 records), both from the stand-in server on loopback in the same run. The
// read sends the marker of the last read and stores the empty answer with its marker; the
// restore fetches every record and stores it. Each iteration checks what it did and fails the
// run otherwise.

#include "app/model/Support/HttpUploadFileManager.h"
#include "app/model/core/Database.h"
#include "app/model/core/Settings.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/core/SyncSchema.h"
#include "app/model/server/Quovis.h"
#include "app/model/server/RecordMerge.h"
#include "app/model/server/RecordPlacement.h"
#include "app/model/server/RecordSync.h"
#include "tests/support/BackendProcess.h"
#include "tests/support/TempHome.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

const std::string kMail = "mum@example.com";
constexpr int kRecords = 10000;

// The account on a running backend with its records (each stored as changed once), and a
// sandbox that has read them all, made once for the whole program.
struct Setup {
    std::unique_ptr<velnor::test::BackendProcess> backend;
    std::unique_ptr<velnor::test::TempHome> home;
};

Setup& setup()
{
    static Setup* made = [] {
        auto* s = new Setup();
        std::atexit([] { delete made; });
        s->backend = std::make_unique<velnor::test::BackendProcess>();
        s->backend->registerAccount(kMail, "secret-1", "mum");
        s->backend->stop();
        sqlite3* db = nullptr;
        sqlite3_open((s->backend->dataDir() / "backend.sqlite").c_str(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
            "INSERT INTO activity (email, kind, record_id, date, time, volume, food_type, content, action, received, changed, sync_key, seq) "
            "VALUES (?1, 'F', ?2, '2011-06-10', '08:00', '120', '母乳', 'a feeding of a day like any other', 'A', 0, ?2, 'k' || ?2, ?2)",
            -1, &insert, nullptr);
        for (int id = 1; id <= kRecords; ++id) {
            sqlite3_reset(insert);
            sqlite3_bind_text(insert, 1, kMail.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 2, id);
            sqlite3_step(insert);
        }
        sqlite3_finalize(insert);
        const std::string counter = "INSERT INTO activity_seq (email, seq) VALUES ('" + kMail + "', " + std::to_string(kRecords) + ")";
        sqlite3_exec(db, counter.c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        s->backend->restartOnSamePort();
        Settings::shared().set(Settings::DataServerBase, s->backend->dataBase());
        s->home = std::make_unique<velnor::test::TempHome>();
        Database::createEditableCopyOfDatabaseIfNeeded();
        // The first read brings every record and the marker.
        auto first = RecordSync::fetch(kMail, "");
        if (!first || first->records.size() != kRecords || !RecordMerge::apply(kMail, *first, RecordPlacement::marks()).stored)
            std::abort();
        return s;
    }();
    return *made;
}

std::int64_t feedings()
{
    SqliteDatabase db = Database::open();
    SqliteStatement count = db.prepare("SELECT count(*) FROM feeding WHERE UserID = ?1 AND Action <> 'D'");
    count.bind(1, kMail);
    return count.step() ? count.integer(0) : -1;
}

void BM_Sync_NothingNew(benchmark::State& state)
{
    setup();
    std::string marker;
    {
        SqliteDatabase db = Database::open();
        marker = SyncSchema::marker(db, kMail);
    }
    if (marker != std::to_string(kRecords)) {
        state.SkipWithError(("the read marker is " + marker).c_str());
        return;
    }
    for (auto _ : state) {
        auto read = RecordSync::fetch(kMail, marker);
        if (!read || !read->records.empty() || read->marker != marker) {
            state.SkipWithError("the read found something new, or no marker");
            return;
        }
        if (!RecordMerge::apply(kMail, *read, RecordPlacement::marks()).stored) {
            state.SkipWithError("the empty read was not stored");
            return;
        }
    }
}
BENCHMARK(BM_Sync_NothingNew)->Unit(benchmark::kMillisecond)->UseRealTime();

// The restore of the same account on a device that has none of it: the records answer,
// stored as after the first login.
void BM_Sync_FullRestore(benchmark::State& state)
{
    setup();
    const std::string url = Settings::shared().dataServerBase() + "DownloadBabyActivities.php";
    for (auto _ : state) {
        state.PauseTiming();
        Database::open().executeScript("DELETE FROM feeding");
        state.ResumeTiming();
        HttpParameterMap params;
        params.emplace("UserID", kMail);
        params.emplace("Date", "0000-00-00");
        const auto answer = HttpUploadFileManager::HttpPost(url, params);
        if (Quovis::DownloadBabyActivity(answer, kMail) != 1) {
            state.SkipWithError("the restore failed");
            return;
        }
        // As after the app's download: the log is folded into the file on the main thread.
        Database::checkpoint();
        state.PauseTiming();
        if (feedings() != kRecords) {
            state.SkipWithError("the restore did not store every record");
            return;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Sync_FullRestore)->Unit(benchmark::kMillisecond)->UseRealTime();

}
