// The record store and the activity sync against their floors:
// - the day list of one day in tables of 100,000 rows per kind, against a bare prepared query;
// - a full upload of a 1,000-row backlog to the stand-in server on loopback, against a bare
//   libcurl loop that reuses one connection for the same 1,000 requests;
// - storing a 10,000-record download answer, against inserting the same rows with a bare
//   prepared statement in one transaction (the goal's floor), and against a bare streaming
//   parse that inserts each record as it ends (the floor of parse + insert).

#include "app/model/Support/HttpUploadFileManager.h"
#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/core/Settings.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/records/store/Track_SqliteObject.h"
#include "app/model/server/Quovis.h"
#include "app/model/server/RecordsAnswerReader.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/net/BodySpool.h"
#include "tests/support/BackendProcess.h"
#include "tests/support/TempHome.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures three jobs of the record store, reading one day, uploading a backlog and storing a
// downloaded answer, each beside hand-written SQLite, libcurl or libxml2 code for the same work.
// The benchmarks share one sandbox database and one backend process, both made on first use, so
// whichever runs first pays for the setup before its timed loop. fillDayTables gives the tables
// their bulk, while makeBacklog and removeDownloaded bring the changing rows back to a known state
// with the timer paused. Rows with flag 0 count as unsent, and downloaded rows are known by their
// high ids.
const std::string kMail = "mum@example.com";

// The CPU time this process has spent, all its threads, user and system: what a run costs the
// device, whatever the server's share of the wall time.
double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The milliseconds of CPU per 1,000 rows over `rows` rows.
void reportCpu(benchmark::State& state, double cpuSeconds, std::int64_t rows)
{
    if (rows > 0)
        state.counters["cpu_ms_per_1000_rows"] = cpuSeconds * 1000.0 * 1000.0 / static_cast<double>(rows);
}

// The rows of a table that hold `condition`; -1 when the database cannot be read.
std::int64_t countRows(const std::string& table, const std::string& condition)
{
    SqliteDatabase db = Database::open();
    SqliteStatement count = db.prepare("SELECT count(*) FROM " + table + " WHERE " + condition);
    return count.step() ? count.integer(0) : -1;
}

// A sandbox with the seed database, made once for the whole program.
velnor::test::TempHome& home()
{
    // Held by pointer so that the exit handler decides when it is destroyed. Exit handlers run in
    // reverse order of registration, and backend() calls home() before registering its own.
    static velnor::test::TempHome* h = [] {
        auto* made = new velnor::test::TempHome();
        // The sandbox goes at exit (after the backend, registered later, has stopped).
        std::atexit([] { delete h; });
        // The debug log goes to its file as in the app, so its cost is measured too.
        std::error_code ec;
        // Made before setFile so that the log file has a folder to go into; the error code keeps a
        // failure here from throwing.
        std::filesystem::create_directories(platform::Paths::library() / "Logs", ec);
        platform::Log::setFile(platform::Paths::library() / "Logs" / "velnor.log");
        Database::createEditableCopyOfDatabaseIfNeeded();
        Track_SqliteObject::mySql().Init();
        AppStatus::singtonAppStatus()->setUMail(kMail);
        return made;
    }();
    return *h;
}

// Treats a year as 12 months of 31 days, 372 in all, so different n give different texts. For n =
// 4321 the year is 2000 + 11, the month 1 + 139 % 12 = 8 and the day 1 + 12, so "2011-08-13". Some
// results are not calendar dates, such as 2000-02-30 for n = 60; the queries here only compare
// them as text.
std::string dayText(int n)
{
    // Day n after 2000-01-01, good enough as distinct day texts.
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", 2000 + n / 372, 1 + (n / 31) % 12, 1 + n % 31);
    return text;
}

// --- The day list ---------------------------------------------------------------------

constexpr int rowsPerKind = 100000;
// Spreads each table's 100,000 rows over 10,000 days.
constexpr int rowsPerDay = 10;
// Rows 43,210 to 43,219 of each table. It must stay clear of 2011-06-10, whose feeding rows
// makeBacklog deletes, and of 2011-06-11, the date of the downloaded records, or the row count
// checks would fail.
const std::string benchDay = dayText(4321);

// Fills the tables once per process; later calls return at once. The rows get flag 1, so the only
// unsent feeding rows are those makeBacklog adds.
void fillDayTables()
{
    static bool filled = false;
    if (filled)
        return;
    filled = true;
    home();
    SqliteDatabase db = Database::open();
    // All 500,000 inserts and the update below share one commit.
    db.beginImmediate();
    const char* tables[] = { "Sleeping", "feeding", "Growth", "Diapers", "Others" };
    for (const char* table : tables) {
        // Every kind's columns exist in one of the tables; fill the shared ones and Time/StartTime.
        std::string sql = std::string("INSERT INTO ") + table + " (UserID, Date, Content, flag, Action, updt) VALUES (?1, ?2, ?3, 1, 'A', '2011-06-10 08:00:00')";
        SqliteStatement insert = db.prepare(sql);
        for (int i = 0; i < rowsPerKind; ++i) {
            insert.reset();
            insert.bind(1, kMail).bind(2, dayText(i / rowsPerDay)).bind(3, "note " + std::to_string(i));
            insert.execute();
        }
    }
    // The plain day-list queries build a std::string from each of these columns without a null
    // check, so none may be left NULL.
    db.executeScript("UPDATE feeding SET Time = '08:00', Volume = '120', FoodType = '母乳'");
    db.commit();
    // Run as part of the setup, so that the first timed loop does not start with this large write
    // still to be checkpointed.
    Database::checkpoint();
}

// The store answers with columns, not rows, so the number of records is the size of the first
// column rather than of the list.
void BM_DayList_Store(benchmark::State& state)
{
    fillDayTables();
    auto& store = Track_SqliteObject::mySql();
    for (auto _ : state) {
        const auto& list = store.GetDateSource(benchDay, 1);
        benchmark::DoNotOptimize(list.data());
        // An empty result (no database: the seed was not built) has no columns at all.
        if (list.empty() || list[0].size() != rowsPerDay) {
            state.SkipWithError("wrong row count");
            break;
        }
    }
}
BENCHMARK(BM_DayList_Store);

// The same rows through a bare prepared statement on a connection opened for the query, as
// the store opens one per operation.
void BM_DayList_BarePrepared(benchmark::State& state)
{
    // Opening, preparing, reading and closing are all inside the timed loop; only the path text is
    // made beforehand.
    fillDayTables();
    const std::string path = Database::path().string();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* statement = nullptr;
        // SQLite ignores case in table names, so Feeding is the table filled above as feeding.
        sqlite3_prepare_v2(db, "SELECT RecordID, Time, Volume, FoodType, Content FROM Feeding WHERE Date = ?1 AND Action <> 'D'", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, benchDay.c_str(), -1, SQLITE_STATIC);
        std::vector<std::int64_t> ids;
        std::vector<std::string> texts;
        // The id is kept as an integer and the four other columns are copied out as strings,
        // because SQLite's text pointers do not survive the next step.
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ids.push_back(sqlite3_column_int64(statement, 0));
            for (int c = 1; c < 5; ++c)
                texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        benchmark::DoNotOptimize(ids.data());
        if (ids.size() != rowsPerDay)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_DayList_BarePrepared);

// The bare query alone, on a connection kept open: the floor without the per-operation open.
void BM_DayList_BareOnOpenConnection(benchmark::State& state)
{
    fillDayTables();
    sqlite3* db = nullptr;
    sqlite3_open_v2(Database::path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT RecordID, Time, Volume, FoodType, Content FROM Feeding WHERE Date = ?1 AND Action <> 'D'", -1, &statement, nullptr);
    for (auto _ : state) {
        sqlite3_reset(statement);
        sqlite3_bind_text(statement, 1, benchDay.c_str(), -1, SQLITE_STATIC);
        std::vector<std::int64_t> ids;
        std::vector<std::string> texts;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ids.push_back(sqlite3_column_int64(statement, 0));
            for (int c = 1; c < 5; ++c)
                texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
        }
        benchmark::DoNotOptimize(ids.data());
        if (ids.size() != rowsPerDay) {
            state.SkipWithError("wrong row count");
            break;
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
}
BENCHMARK(BM_DayList_BareOnOpenConnection);

// --- The upload -----------------------------------------------------------------------

constexpr int backlogRows = 1000;

velnor::test::BackendProcess& backend()
{
    static velnor::test::BackendProcess* b = [] {
        // Called first so that the sandbox's exit handler is registered before the backend's and
        // therefore runs after it.
        home();
        auto* made = new velnor::test::BackendProcess();
        std::atexit([] { delete b; });
        made->registerAccount(kMail, "bench-secret", "mum");
        // Points the app's uploads at this process; the plain loops take the same address from
        // dataBase().
        Settings::shared().set(Settings::DataServerBase, made->dataBase());
        return made;
    }();
    return *b;
}

// Puts exactly 1,000 unsent feeding rows dated 2011-06-10 in place. The delete removes those of
// the previous pass, sent or not, so the table does not grow from one iteration to the next. The
// first call also removes the ten bulk rows of that date, which is day 4256 in dayText.
void makeBacklog()
{
    SqliteDatabase db = Database::open();
    db.executeScript("DELETE FROM feeding WHERE Date = '2011-06-10'");
    db.beginImmediate();
    SqliteStatement insert = db.prepare("INSERT INTO feeding (UserID, Date, Time, Volume, FoodType, Content, flag, Action, updt) "
                                        "VALUES (?1, '2011-06-10', '08:30', ?2, '母乳', '吃得很好', 0, 'A', '2011-06-10 08:30:00')");
    for (int i = 0; i < backlogRows; ++i) {
        insert.reset();
        // The volume is the row number, so the rows differ from each other.
        insert.bind(1, kMail).bind(2, std::to_string(i));
        insert.execute();
    }
    db.commit();
}

void BM_UploadBacklog_Quovis(benchmark::State& state)
{
    fillDayTables();
    backend();
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        makeBacklog();
        Database::checkpoint();
        if (countRows("feeding", "flag = 0") != backlogRows) {
            state.SkipWithError("no backlog to send");
            break;
        }
        state.ResumeTiming();
        const double before = processCpuSeconds();
        Quovis::BeginUpload();
        cpu += processCpuSeconds() - before;
        state.PauseTiming();
        // Every row confirmed by the server and marked sent; none left.
        const bool sent = countRows("feeding", "flag = 0") == 0 && countRows("feeding", "Date = '2011-06-10' AND flag = 1") == backlogRows;
        state.ResumeTiming();
        if (!sent) {
            state.SkipWithError("rows left unsent");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * backlogRows);
    reportCpu(state, cpu, state.iterations() * backlogRows);
}
BENCHMARK(BM_UploadBacklog_Quovis)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t collect(char* data, size_t size, size_t count, void* answer)
{
    static_cast<std::string*>(answer)->append(data, size * count);
    return size * count;
}

// The ids are made up rather than read from the database: i = 5 gives RecordID 900005 and Volume
// 5. Only these two fields vary, and the others match the rows of makeBacklog.
HttpParameterMap backlogParams(int i)
{
    return { { "Event", "F" }, { "RecordID", std::to_string(900000 + i) }, { "UserID", kMail }, { "Date", "2011-06-10" },
        { "Time", "08:30" }, { "Volume", std::to_string(i) }, { "FoodType", "母乳" }, { "Content", "吃得很好" }, { "Action", "A" } };
}

// One curl handle posting prepared bodies to the upload address over one kept connection.
class BarePoster {
public:
    BarePoster()
        : m_url(backend().dataBase() + "UploadBabyActivity.php")
        , m_curl(curl_easy_init())
    {
        // The same bodies the upload sends, built once.
        for (int i = 0; i < backlogRows; ++i)
            m_bodies.push_back(HttpUploadFileManager::generateFormData(backlogParams(i)));
        const std::string contentType = "Content-Type: multipart/form-data; boundary=" + HttpUploadFileManager::generateBoundaryString();
        m_headers = curl_slist_append(nullptr, contentType.c_str());
        m_headers = curl_slist_append(m_headers, "Expect:");
        curl_easy_setopt(m_curl, CURLOPT_URL, m_url.c_str());
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &m_answer);
        curl_easy_setopt(m_curl, CURLOPT_TCP_NODELAY, 1L);
        // As the app's client: without it libcurl sets and restores a signal handler around
        // every request, work the app never does.
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    }
    ~BarePoster()
    {
        curl_slist_free_all(m_headers);
        curl_easy_cleanup(m_curl);
    }
    BarePoster(const BarePoster&) = delete;
    BarePoster& operator=(const BarePoster&) = delete;

    // Sends row i; whether the server took it (its answer reads Result 1).
    bool post(int i)
    {
        const auto& body = m_bodies[static_cast<std::size_t>(i)];
        m_answer.clear();
        curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        return curl_easy_perform(m_curl) == CURLE_OK && m_answer.find("<Result>1</Result>") != std::string::npos;
    }

private:
    std::string m_url;
    CURL* m_curl;
    curl_slist* m_headers = nullptr;
    std::vector<platform::HttpBody> m_bodies;
    std::string m_answer;
};

void BM_UploadBacklog_BareCurl(benchmark::State& state)
{
    BarePoster poster;
    double cpu = 0;
    for (auto _ : state) {
        const double before = processCpuSeconds();
        int taken = 0;
        for (int i = 0; i < backlogRows; ++i)
            taken += poster.post(i) ? 1 : 0;
        cpu += processCpuSeconds() - before;
        if (taken != backlogRows) {
            state.SkipWithError("the server refused requests");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * backlogRows);
    reportCpu(state, cpu, state.iterations() * backlogRows);
}
BENCHMARK(BM_UploadBacklog_BareCurl)->Unit(benchmark::kMillisecond)->UseRealTime();

// A reference, not the goal's floor: the bare loop plus the database work every upload must
// do per row with bare prepared statements on one connection: read the row's state before
// its request, and mark it sent afterwards in a commit of its own, only while it holds that
// state.
void BM_UploadBacklog_BareCurlWithMarks(benchmark::State& state)
{
    fillDayTables();
    BarePoster poster;
    for (auto _ : state) {
        state.PauseTiming();
        makeBacklog();
        Database::checkpoint();
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open_v2(Database::path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, SqliteDatabase::busyTimeoutMilliseconds);
        sqlite3_wal_autocheckpoint(db, 0);
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        std::vector<std::int64_t> ids;
        int refused = 0;
        sqlite3_stmt* list = nullptr;
        sqlite3_prepare_v2(db, "SELECT RecordID FROM feeding WHERE flag = 0 ORDER BY updt DESC, RecordID DESC", -1, &list, nullptr);
        while (sqlite3_step(list) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(list, 0));
        sqlite3_finalize(list);
        const char* columns = "UserID, Date, Time, Volume, FoodType, Content, Action";
        sqlite3_stmt* read = nullptr;
        sqlite3_prepare_v2(db, (std::string("SELECT ") + columns + " FROM feeding WHERE RecordID = ?1 AND flag = 0").c_str(), -1, &read, nullptr);
        sqlite3_stmt* mark = nullptr;
        sqlite3_prepare_v2(db, "UPDATE feeding SET flag = 1 WHERE RecordID = ?1 AND flag = 0 AND UserID = ?2 AND Date = ?3 AND Time = ?4 "
                               "AND Volume = ?5 AND FoodType = ?6 AND Content = ?7 AND Action = ?8", -1, &mark, nullptr);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            sqlite3_bind_int64(read, 1, ids[i]);
            std::vector<std::string> values;
            if (sqlite3_step(read) == SQLITE_ROW)
                for (int c = 0; c < 7; ++c)
                    values.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(read, c)));
            sqlite3_reset(read);
            refused += poster.post(static_cast<int>(i % backlogRows)) ? 0 : 1;
            sqlite3_bind_int64(mark, 1, ids[i]);
            for (int c = 0; c < static_cast<int>(values.size()); ++c)
                sqlite3_bind_text(mark, c + 2, values[static_cast<std::size_t>(c)].c_str(), -1, SQLITE_STATIC);
            sqlite3_step(mark);
            sqlite3_reset(mark);
        }
        sqlite3_finalize(read);
        sqlite3_finalize(mark);
        sqlite3_close(db);
        if (refused != 0 || ids.size() != static_cast<std::size_t>(backlogRows) || countRows("feeding", "flag = 0") != 0) {
            state.SkipWithError("rows refused or left unmarked");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * backlogRows);
}
BENCHMARK(BM_UploadBacklog_BareCurlWithMarks)->Unit(benchmark::kMillisecond)->UseRealTime();

// A reference, not the goal's floor: the same requests through the app's transport
// (HttpUploadFileManager::HttpPost: form building, request setup, logging), no database.
void BM_UploadBacklog_AppTransport(benchmark::State& state)
{
    const std::string url = backend().dataBase() + "UploadBabyActivity.php";
    std::vector<HttpParameterMap> params;
    for (int i = 0; i < backlogRows; ++i)
        params.push_back(backlogParams(i));
    for (auto _ : state) {
        int taken = 0;
        for (const auto& p : params) {
            const auto answer = HttpUploadFileManager::HttpPost(url, p);
            taken += answer && std::string(answer->begin(), answer->end()).find("<Result>1</Result>") != std::string::npos ? 1 : 0;
        }
        if (taken != backlogRows) {
            state.SkipWithError("the server refused requests");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * backlogRows);
}
BENCHMARK(BM_UploadBacklog_AppTransport)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- The download ---------------------------------------------------------------------

constexpr int downloadRecords = 10000;
// removeDownloaded deletes every feeding row from this id up, so the bulk rows have to stay below
// it.
constexpr std::int64_t firstDownloadedId = 5000000;

// Builds an answer with 10,000 feeding records. Record 3 has RecordID 5000003 and Volume 3. Each
// record carries all six fields, which bareEnd depends on.
std::string downloadAnswer()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Response><Result>1</Result>";
    for (int i = 0; i < downloadRecords; ++i)
        xml += "<Feeding><RecordID>" + std::to_string(firstDownloadedId + i) + "</RecordID><Date>2011-06-11</Date><Time>08:30</Time><Volume>"
            + std::to_string(i) + "</Volume><FoodType>母乳</FoodType><Content>吃得很好</Content></Feeding>";
    return xml + "</Response>";
}

std::int64_t downloadedRows()
{
    return countRows("feeding", "RecordID >= " + std::to_string(firstDownloadedId));
}

// Outside the timed part: whether the run stored every record of the answer; an error otherwise.
bool storedWhole(benchmark::State& state)
{
    state.PauseTiming();
    const bool whole = downloadedRows() == downloadRecords;
    state.ResumeTiming();
    if (!whole)
        state.SkipWithError("not every record of the answer was stored");
    return whole;
}

// Has to run before each timed pass: with the ids still present, the inserts would be rejected or
// ignored and the pass would measure something else.
void removeDownloaded()
{
    SqliteDatabase db = Database::open();
    db.execute("DELETE FROM feeding WHERE RecordID >= ?1", { firstDownloadedId });
    Database::checkpoint();
}

void BM_StoreDownload_Quovis(benchmark::State& state)
{
    fillDayTables();
    const std::string xml = downloadAnswer();
    const std::optional<std::vector<std::uint8_t>> answer(std::vector<std::uint8_t>(xml.begin(), xml.end()));
    for (auto _ : state) {
        state.PauseTiming();
        removeDownloaded();
        state.ResumeTiming();
        if (Quovis::DownloadBabyActivity(answer, kMail) != 1) {
            state.SkipWithError("download not stored");
            break;
        }
        if (!storedWhole(state))
            break;
    }
    state.SetItemsProcessed(state.iterations() * downloadRecords);
}
BENCHMARK(BM_StoreDownload_Quovis)->Unit(benchmark::kMillisecond);

void BM_StoreDownload_BareInsert(benchmark::State& state)
{
    fillDayTables();
    // The same rows as the answer holds, every value bound as the download binds it.
    struct Row {
        std::int64_t id;
        std::string date, time, volume, foodType, content;
    };
    std::vector<Row> rows;
    for (int i = 0; i < downloadRecords; ++i)
        rows.push_back({ firstDownloadedId + i, "2011-06-11", "08:30", std::to_string(i), "母乳", "吃得很好" });
    const std::string updt = "2011-06-11 08:30:00";
    for (auto _ : state) {
        state.PauseTiming();
        removeDownloaded();
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open_v2(Database::path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO feeding (RecordID, UserID, Date, Time, Volume, FoodType, Content, flag, Action, updt) "
                               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 1, 'A', ?8)", -1, &insert, nullptr);
        for (const Row& row : rows) {
            sqlite3_reset(insert);
            sqlite3_bind_int64(insert, 1, row.id);
            sqlite3_bind_text(insert, 2, kMail.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, row.date.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 4, row.time.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 5, row.volume.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 6, row.foodType.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 7, row.content.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 8, updt.c_str(), -1, SQLITE_STATIC);
            sqlite3_step(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        if (!storedWhole(state))
            break;
    }
    state.SetItemsProcessed(state.iterations() * downloadRecords);
}
BENCHMARK(BM_StoreDownload_BareInsert)->Unit(benchmark::kMillisecond);

// Reading the answer alone, as a bare libxml2 parse: the part of the download no insert avoids.
void BM_StoreDownload_BareParse(benchmark::State& state)
{
    const std::string xml = downloadAnswer();
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        const bool read = doc && xmlChildElementCount(xmlDocGetRootElement(doc)) == downloadRecords + 1;
        xmlFreeDoc(doc);
        if (!read) {
            state.SkipWithError("answer not read");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * downloadRecords);
}
BENCHMARK(BM_StoreDownload_BareParse)->Unit(benchmark::kMillisecond);

// The app's streaming reader of the answer with a sink that only counts: the part of the
// download that runs beside the inserts, on the calling thread, while a writer stores.
void BM_StoreDownload_ReaderOnly(benchmark::State& state)
{
    const std::string xml = downloadAnswer();
    for (auto _ : state) {
        int records = 0;
        RecordsAnswerReader reader([&records](RecordsAnswerReader::Record&) { ++records; });
        reader.feed(xml);
        const auto outcome = reader.finish();
        if (!outcome.complete || records != downloadRecords) {
            state.SkipWithError("answer not read");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * downloadRecords);
}
BENCHMARK(BM_StoreDownload_ReaderOnly)->Unit(benchmark::kMillisecond);

// The floor of parse + insert: a bare libxml2 SAX parse of the answer that binds each record's
// fields as they end and inserts it, in one transaction; no checks, no layouts, no limits.
struct BareSaxInsert {
    sqlite3_stmt* insert = nullptr;
    // Index of the field being read, 0 for RecordID to 5 for Content, or -1 outside these six
    // elements.
    int field = -1;
    std::string text;
    // One slot per field, in the same order. The slots are not cleared between records, which
    // works because every record in the answer fills all six.
    std::vector<std::string> values = std::vector<std::string>(6);
};

// Finds out whether the element is one of the six fields: Volume sets field to 3, while Response,
// Result and Feeding leave it at -1. The text is emptied because bareCharacters adds to it.
void bareStart(void* ctx, const xmlChar* name, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int, const xmlChar**)
{
    static const char* fields[] = { "RecordID", "Date", "Time", "Volume", "FoodType", "Content" };
    auto* s = static_cast<BareSaxInsert*>(ctx);
    s->field = -1;
    for (int f = 0; f < 6; ++f)
        if (xmlStrcmp(name, BAD_CAST fields[f]) == 0)
            s->field = f;
    s->text.clear();
}

// Closes a field by storing its text, or a record by inserting it. After </Volume> slot 3 is
// filled and field is back at -1, so </Feeding> takes the second branch. The ends of Result and
// Response match neither and do nothing.
void bareEnd(void* ctx, const xmlChar* name, const xmlChar*, const xmlChar*)
{
    auto* s = static_cast<BareSaxInsert*>(ctx);
    if (s->field >= 0) {
        s->values[static_cast<std::size_t>(s->field)] = s->text;
        s->field = -1;
    } else if (xmlStrcmp(name, BAD_CAST "Feeding") == 0) {
        // Only ?1 to ?6 are bound per record; ?7 and ?8 were set once before the parse and survive
        // the reset.
        sqlite3_reset(s->insert);
        sqlite3_bind_int64(s->insert, 1, std::strtoll(s->values[0].c_str(), nullptr, 10));
        // Slot f goes to parameter f + 1. The strings are bound without a copy, which holds
        // because the step below finishes before the next record overwrites the slots.
        for (int f = 1; f < 6; ++f)
            sqlite3_bind_text(s->insert, f + 1, s->values[static_cast<std::size_t>(f)].c_str(), -1, SQLITE_STATIC);
        sqlite3_step(s->insert);
    }
}

// libxml2 may deliver one text in several pieces, so each is appended until the element ends. Text
// outside the six fields is dropped.
void bareCharacters(void* ctx, const xmlChar* text, int length)
{
    auto* s = static_cast<BareSaxInsert*>(ctx);
    if (s->field >= 0)
        s->text.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

// The bare streaming parse and insert, over the answer's bytes handed in by `feed` as pieces
// (a parser that is given a piece returns; the last call ends the document).
template<typename Feed>
void bareStreamInsert(Feed feed)
{
    const std::string updt = "2011-06-11 08:30:00";
    xmlSAXHandler handler {};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = bareStart;
    handler.endElementNs = bareEnd;
    handler.characters = bareCharacters;
    sqlite3* db = nullptr;
    sqlite3_open_v2(Database::path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    BareSaxInsert s;
    sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO feeding (RecordID, Date, Time, Volume, FoodType, Content, UserID, flag, Action, updt) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 1, 'A', ?8)", -1, &s.insert, nullptr);
    sqlite3_bind_text(s.insert, 7, kMail.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s.insert, 8, updt.c_str(), -1, SQLITE_STATIC);
    xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&handler, &s, nullptr, 0, nullptr);
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET);
    feed([ctxt](const char* bytes, int size, bool last) { xmlParseChunk(ctxt, bytes, size, last ? 1 : 0); });
    xmlFreeParserCtxt(ctxt);
    sqlite3_finalize(s.insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void BM_StoreDownload_BareStreamParseAndInsert(benchmark::State& state)
{
    fillDayTables();
    const std::string xml = downloadAnswer();
    for (auto _ : state) {
        state.PauseTiming();
        removeDownloaded();
        state.ResumeTiming();
        bareStreamInsert([&xml](const auto& parse) { parse(xml.data(), static_cast<int>(xml.size()), true); });
        if (!storedWhole(state))
            break;
    }
    state.SetItemsProcessed(state.iterations() * downloadRecords);
}
BENCHMARK(BM_StoreDownload_BareStreamParseAndInsert)->Unit(benchmark::kMillisecond);

// The download as the app runs it once the answer is in: the records read back from the
// unnamed file the answer was kept in, stored, and the log folded into the database file.
void BM_StoreDownload_SpooledWithCheckpoint(benchmark::State& state)
{
    fillDayTables();
    const std::string xml = downloadAnswer();
    std::string error;
    auto spool = platform::BodySpool::create(platform::Paths::documents(), &error);
    if (!spool || !spool->append(xml)) {
        state.SkipWithError(("no spool: " + error).c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        removeDownloaded();
        state.ResumeTiming();
        const int code = Quovis::DownloadBabyActivity(*spool, kMail);
        const bool folded = Database::checkpoint();
        if (code != 1 || !folded) {
            state.SkipWithError("download not stored or not checkpointed");
            break;
        }
        if (!storedWhole(state))
            break;
    }
    state.SetItemsProcessed(state.iterations() * downloadRecords);
}
BENCHMARK(BM_StoreDownload_SpooledWithCheckpoint)->Unit(benchmark::kMillisecond);

// Its floor: a bare streaming parse of the same bytes read from a file in pieces of the same
// size, inserting each record as it ends, in one transaction.
void BM_StoreDownload_BareStreamFromFile(benchmark::State& state)
{
    fillDayTables();
    const std::string xml = downloadAnswer();
    const std::filesystem::path file = platform::Paths::documents() / "bench-answer.xml";
    {
        std::ofstream out(file, std::ios::binary);
        out << xml;
    }
    for (auto _ : state) {
        state.PauseTiming();
        removeDownloaded();
        state.ResumeTiming();
        bareStreamInsert([&file](const auto& parse) {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            std::vector<char> piece(std::size_t(64) << 10);
            ssize_t got = 0;
            while (fd >= 0 && (got = ::read(fd, piece.data(), piece.size())) > 0)
                parse(piece.data(), static_cast<int>(got), false);
            parse(piece.data(), 0, true);
            if (fd >= 0)
                ::close(fd);
        });
        if (!storedWhole(state))
            break;
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);
    state.SetItemsProcessed(state.iterations() * downloadRecords);
}
BENCHMARK(BM_StoreDownload_BareStreamFromFile)->Unit(benchmark::kMillisecond);

// A reference, not the goal's floor: the whole job the download does with bare calls, parsing
// the answer with libxml2, reading each record's fields from the tree and inserting them with
// one prepared statement in one transaction.
void BM_StoreDownload_BareParseAndInsert(benchmark::State& state)
{
    fillDayTables();
    const std::string xml = downloadAnswer();
    const std::string updt = "2011-06-11 08:30:00";
    const char* fields[] = { "RecordID", "Date", "Time", "Volume", "FoodType", "Content" };
    for (auto _ : state) {
        state.PauseTiming();
        removeDownloaded();
        state.ResumeTiming();
        xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
        sqlite3* db = nullptr;
        sqlite3_open_v2(Database::path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO feeding (RecordID, Date, Time, Volume, FoodType, Content, UserID, flag, Action, updt) "
                               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 1, 'A', ?8)", -1, &insert, nullptr);
        for (xmlNodePtr record = xmlDocGetRootElement(doc)->children; record; record = record->next) {
            if (record->type != XML_ELEMENT_NODE || xmlStrcmp(record->name, BAD_CAST "Feeding") != 0)
                continue;
            sqlite3_reset(insert);
            std::vector<xmlChar*> texts;
            for (xmlNodePtr field = record->children; field; field = field->next) {
                for (int f = 0; f < 6; ++f) {
                    if (field->type == XML_ELEMENT_NODE && xmlStrcmp(field->name, BAD_CAST fields[f]) == 0) {
                        texts.push_back(xmlNodeGetContent(field));
                        const char* text = reinterpret_cast<const char*>(texts.back());
                        if (f == 0)
                            sqlite3_bind_int64(insert, 1, std::strtoll(text, nullptr, 10));
                        else
                            sqlite3_bind_text(insert, f + 1, text, -1, SQLITE_STATIC);
                    }
                }
            }
            sqlite3_bind_text(insert, 7, kMail.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 8, updt.c_str(), -1, SQLITE_STATIC);
            sqlite3_step(insert);
            for (xmlChar* text : texts)
                xmlFree(text);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        xmlFreeDoc(doc);
        if (!storedWhole(state))
            break;
    }
    state.SetItemsProcessed(state.iterations() * downloadRecords);
}
BENCHMARK(BM_StoreDownload_BareParseAndInsert)->Unit(benchmark::kMillisecond);

}
