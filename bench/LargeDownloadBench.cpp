// The records download of a large account (about 100 MB of answer) from the stand-in server on
// loopback: how long it takes and how much the process grows while it runs. The download
// keeps the answer in an unnamed file and reads it back in pieces; the comparison takes the
// same answer whole into memory and stores it from there, as answers below the limit are.
// Figures: peak_MB is the growth of the resident set's high-water mark during one download.

#include "app/model/Support/HttpUploadFileManager.h"
#include "app/model/core/Database.h"
#include "app/model/core/Settings.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/server/Quovis.h"
#include "app/model/server/QuovisDelegate.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Workers.h"
#include "platform/net/HttpClient.h"
#include "tests/support/BackendProcess.h"
#include "tests/support/TempHome.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

const std::string kMail = "mum@example.com";
constexpr int kRecords = 1600;
constexpr std::size_t kContentBytes = 64 * 1024 - 64;

// The account on a running backend, seeded once for the whole program.
velnor::test::BackendProcess& backend()
{
    static velnor::test::BackendProcess* b = [] {
        auto* made = new velnor::test::BackendProcess();
        // The server and its data folder (some 100 MB) go with the program.
        std::atexit([] { delete b; });
        made->registerAccount(kMail, "secret-1", "mum");
        sqlite3* db = nullptr;
        sqlite3_open((made->dataDir() / "backend.sqlite").c_str(), &db);
        sqlite3_busy_timeout(db, 10000);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
            "INSERT INTO activity (email, kind, record_id, date, time, volume, content, action, received) "
            "SELECT email, 'F', ?1, '2011-06-10', '08:00', '120', ?2, 'A', 0 FROM account WHERE email = ?3",
            -1, &insert, nullptr);
        const std::string content(kContentBytes, 'n');
        for (int id = 1; id <= kRecords; ++id) {
            sqlite3_reset(insert);
            sqlite3_bind_int(insert, 1, id);
            sqlite3_bind_text(insert, 2, content.c_str(), static_cast<int>(content.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, kMail.c_str(), -1, SQLITE_STATIC);
            sqlite3_step(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        Settings::shared().set(Settings::DataServerBase, made->dataBase());
        return made;
    }();
    return *b;
}

long statusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return 0;
}

// Sets the high-water mark back to the present resident set and gives that in kB.
long resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKilobytes("VmRSS");
}

class Finished : public QuovisDelegate {
public:
    void DownloadActivitiesFinish(bool ok) override { result = ok ? 1 : 0; }
    int result = -1;
};

int storedRecords()
{
    SqliteDatabase db = Database::open();
    SqliteStatement count = db.prepare("SELECT count(*) FROM feeding");
    return count.step() ? static_cast<int>(count.integer(0)) : -1;
}

template<typename Download>
void runDownloads(benchmark::State& state, Download download)
{
    backend();
    double peakMegabytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto home = std::make_unique<velnor::test::TempHome>();
        Database::createEditableCopyOfDatabaseIfNeeded();
        const long start = resetPeak();
        state.ResumeTiming();
        const bool ok = download();
        state.PauseTiming();
        peakMegabytes = std::max(peakMegabytes, (statusKilobytes("VmHWM") - start) / 1024.0);
        if (!ok || storedRecords() != kRecords)
            state.SkipWithError("the download did not store every record");
        home.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peakMegabytes;
    state.counters["answer_MB"] = kRecords * (kContentBytes + 150) / (1024.0 * 1024.0);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kRecords * static_cast<std::int64_t>(kContentBytes));
}

void BM_LargeDownload_Spooled(benchmark::State& state)
{
    runDownloads(state, [] {
        auto finished = std::make_shared<Finished>();
        auto running = Quovis::StartDownload(kMail);
        running->setDelegate(finished);
        running.reset();
        platform::RunLoop::main().runUntil([&] { return finished->result >= 0; }, 120);
        return finished->result == 1;
    });
}
BENCHMARK(BM_LargeDownload_Spooled)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LargeDownload_WholeInMemory(benchmark::State& state)
{
    platform::HttpClient::setMaxBodyBytes(std::size_t(1) << 30);
    runDownloads(state, [] {
        auto answer = HttpUploadFileManager::HttpPost(Settings::shared().dataServerBase() + "DownloadBabyActivities.php",
            { { "UserID", kMail }, { "Date", "0000-00-00" } });
        const bool stored = Quovis::DownloadBabyActivity(answer, kMail) == 1;
        // As the download does once the records are in.
        Database::checkpoint();
        return stored;
    });
    platform::HttpClient::setMaxBodyBytes(platform::HttpClient::MaxBodyBytes);
}
BENCHMARK(BM_LargeDownload_WholeInMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}
