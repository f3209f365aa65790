// velnor-backend over loopback with kept-alive connections:
// - the activity upload (one row per request) with 1, 4 and 16 clients at once;
// - the download of 10,000 records in one answer, and 16 such downloads at once with the
//   backend's resident memory during and after them;
// - the latency of one small upload while 16 large downloads run;
// - the upload with 16 clients on PostgreSQL (VELNOR_BENCH_DATABASE_URL names a server; scripts/bench
//   starts one), through one backend process and through two over one database, with each
//   process's memory high-water mark;
// - the peak memory of a fresh backend through 8 logins and 16 large downloads at once.

#include "tests/support/BackendProcess.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Posts multipart forms with libcurl to a backend running in its own process, and measures
// throughput, memory and latency. The first call of backend() starts that process, registers two
// accounts and fills one with records; the benchmarks make that call before their timing loops.
// Each client thread owns one Connection, whose post() returns the answer's text or an empty
// string. Uploads are then judged by the result element in the text, downloads by its length.
// Timed uploads go to a different account from the one downloaded.
constexpr const char* kBoundary = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
constexpr int kDownloadRecords = 10000;

// libcurl may deliver an answer in several pieces, so each is appended. Returning anything but the
// full byte count would make it abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Values are written as they are, so none may contain the boundary delimiter and no name may
// contain a quote. The closing delimiter differs from the others by its trailing two dashes.
std::string multipart(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string body;
    for (const auto& [name, value] : fields)
        body += std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    return body + "--" + kBoundary + "--\r\n";
}

std::string uploadBody(const std::string& email, long recordId)
{
    return multipart({{"Event", "F"}, {"RecordID", std::to_string(recordId)}, {"UserID", email}, {"Date", "2011-06-10"},
        {"Time", "08:00"}, {"Volume", "120"}, {"FoodType", "1"}, {"Content", "喂奶 bench row"}, {"Action", "A"}});
}

// One connection reused for every request, as the app's upload run does.
class Connection {
public:
    Connection()
        : m_curl(curl_easy_init())
    {
        m_headers = curl_slist_append(m_headers, (std::string("Content-Type: multipart/form-data; boundary=") + kBoundary).c_str());
        m_headers = curl_slist_append(m_headers, "Expect:");
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, 60L);
    }
    ~Connection()
    {
        curl_slist_free_all(m_headers);
        curl_easy_cleanup(m_curl);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    std::string get(const std::string& url)
    {
        std::string answer;
        curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(m_curl, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, nullptr);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &answer);
        if (curl_easy_perform(m_curl) != CURLE_OK)
            return {};
        return answer;
    }

    std::string post(const std::string& url, const std::string& body)
    {
        std::string answer;
        curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);
        curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &answer);
        if (curl_easy_perform(m_curl) != CURLE_OK)
            return {};
        return answer;
    }

private:
    CURL* m_curl;
    curl_slist* m_headers = nullptr;
};

// Gives the account the records to download, uploaded by eight clients at once.
void fillRecords(const velnor::test::BackendProcess& process, const std::string& email)
{
    std::atomic<int> next {1};
    std::vector<std::thread> fillers;
    for (int t = 0; t < 8; ++t) {
        fillers.emplace_back([&] {
            Connection connection;
            for (int id = next++; id <= kDownloadRecords; id = next++)
                connection.post(process.dataBase() + "UploadBabyActivity.php", uploadBody(email, id));
        });
    }
    for (auto& filler : fillers)
        filler.join();
}

// One backend for the whole program, with an account for the uploads and one holding the
// records to download.
struct Backend {
    Backend()
    {
        if (process.registerAccount("upload@example.com", "pw", "upload") != 1
            || process.registerAccount("download@example.com", "pw", "download") != 1)
            throw std::runtime_error("cannot register the benchmark accounts");
        fillRecords(process, "download@example.com");
    }
    velnor::test::BackendProcess process;
};

Backend& backend()
{
    // Benchmark threads arriving together wait here until the first one has finished the
    // construction.
    static Backend instance;
    return instance;
}

// A field of /proc/PID/status in megabytes (VmRSS now, VmHWM the peak).
double statusMegabytes(pid_t pid, const std::string& field);

// Each client uploads rows of its own, one per request on one kept-alive connection.
void uploadRows(benchmark::State& state, const std::string& dataBase)
{
    const std::string url = dataBase + "UploadBabyActivity.php";
    Connection connection;
    long recordId = 1000000L * (state.thread_index() + 1);
    for (auto _ : state) {
        std::string answer = connection.post(url, uploadBody("upload@example.com", ++recordId));
        if (answer.find("<Result>1</Result>") == std::string::npos) {
            state.SkipWithError("upload refused");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_UploadOneRowPerRequest(benchmark::State& state)
{
    uploadRows(state, backend().process.dataBase());
    if (state.thread_index() == 0)
        state.counters["hwm_MB"] = statusMegabytes(backend().process.pid(), "VmHWM");
}
BENCHMARK(BM_UploadOneRowPerRequest)->Threads(1)->Threads(4)->Threads(16)->UseRealTime();

// Two backend processes over one fresh PostgreSQL database and one data folder, with an account
// for the uploads; nothing when no server is named. The account is registered through a third
// process, gone before the uploads: a registration's password hash takes 19 MiB by itself, in
// whichever process hashes it, and the memory measured here is that of serving uploads.
struct PostgresBackends {
    explicit PostgresBackends(const std::string& server)
        : first(velnor::test::BackendProcess::OnServer {server})
        , second(velnor::test::BackendProcess::Beside {first})
    {
        velnor::test::BackendProcess registrar(velnor::test::BackendProcess::Beside {first});
        if (registrar.registerAccount("upload@example.com", "pw", "upload") != 1)
            throw std::runtime_error("cannot register the benchmark account on PostgreSQL");
    }
    velnor::test::BackendProcess first;
    velnor::test::BackendProcess second;
};

PostgresBackends* postgres()
{
    static std::unique_ptr<PostgresBackends> instance = []() -> std::unique_ptr<PostgresBackends> {
        const char* server = std::getenv("VELNOR_BENCH_DATABASE_URL");
        if (!server || !*server)
            return nullptr;
        return std::make_unique<PostgresBackends>(server);
    }();
    return instance.get();
}

// The upload of BM_UploadOneRowPerRequest on PostgreSQL, through one process (argument 1) or
// half the clients through each of two (argument 2).
void BM_UploadOnPostgres(benchmark::State& state)
{
    auto* backends = postgres();
    if (!backends) {
        state.SkipWithError("VELNOR_BENCH_DATABASE_URL names no PostgreSQL server");
        return;
    }
    const bool second = state.range(0) == 2 && state.thread_index() % 2 == 1;
    uploadRows(state, (second ? backends->second : backends->first).dataBase());
    if (state.thread_index() == 0) {
        state.counters["hwm_first_MB"] = statusMegabytes(backends->first.pid(), "VmHWM");
        state.counters["hwm_second_MB"] = statusMegabytes(backends->second.pid(), "VmHWM");
    }
}
BENCHMARK(BM_UploadOnPostgres)->ArgName("processes")->Arg(1)->Arg(2)->Threads(16)->UseRealTime();

size_t recordsIn(const std::string& answer)
{
    size_t count = 0;
    for (size_t at = answer.find("<RecordID>"); at != std::string::npos; at = answer.find("<RecordID>", at + 1))
        ++count;
    return count;
}

void BM_Download10000Records(benchmark::State& state)
{
    std::string url = backend().process.dataBase() + "DownloadBabyActivities.php";
    std::string body = multipart({{"UserID", "download@example.com"}, {"Date", "0000-00-00"}});
    Connection connection;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string answer = connection.post(url, body);
        if (recordsIn(answer) != static_cast<size_t>(kDownloadRecords)) {
            state.SkipWithError("download incomplete");
            break;
        }
        bytes += answer.size();
    }
    state.SetItemsProcessed(state.iterations() * kDownloadRecords);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Download10000Records)->Threads(1)->Threads(4)->UseRealTime()->Unit(benchmark::kMillisecond);

// A field of /proc/PID/status in kibibytes (VmRSS now, VmHWM the peak).
double statusKibibytes(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1));
    return 0;
}

double statusMegabytes(pid_t pid, const std::string& field)
{
    return statusKibibytes(pid, field) / 1024.0;
}

// A figure measured on work that was not done means nothing: the program stops, and
// scripts/bench with it.
[[noreturn]] void failLoudly(const std::string& what)
{
    std::fprintf(stderr, "bench_backend: FAILED: %s\n", what.c_str());
    std::exit(1);
}

// 16 clients downloading 10,000 records each, again and again, while the backend's memory is
// sampled; what stays resident afterwards is reported too.
void BM_SixteenConcurrentDownloadsMemory(benchmark::State& state)
{
    const pid_t pid = backend().process.pid();
    const std::string url = backend().process.dataBase() + "DownloadBabyActivities.php";
    const std::string body = multipart({{"UserID", "download@example.com"}, {"Date", "0000-00-00"}});
    double peak = 0;
    for (auto _ : state) {
        std::atomic<bool> failed {false};
        std::vector<std::thread> clients;
        for (int c = 0; c < 16; ++c)
            clients.emplace_back([&] {
                Connection connection;
                for (int round = 0; round < 3; ++round)
                    if (recordsIn(connection.post(url, body)) != static_cast<size_t>(kDownloadRecords))
                        failed = true;
            });
        std::atomic<bool> done {false};
        std::thread sampler([&] {
            while (!done) {
                peak = std::max(peak, statusMegabytes(pid, "VmRSS"));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        for (auto& client : clients)
            client.join();
        done = true;
        sampler.join();
        if (failed) {
            state.SkipWithError("a download was incomplete");
            break;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    state.counters["rss_peak_MB"] = peak;
    // The high-water mark over the backend's whole run: its start, the logins, the uploads that
    // filled it and every benchmark of this program that used it before, not only the samples.
    state.counters["hwm_MB"] = statusMegabytes(pid, "VmHWM");
    state.counters["rss_after_MB"] = statusMegabytes(pid, "VmRSS");
    state.SetItemsProcessed(state.iterations() * 16 * 3 * kDownloadRecords);
}
BENCHMARK(BM_SixteenConcurrentDownloadsMemory)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

// One small upload at a time, timed, while 16 clients keep downloading 10,000 records each.
void BM_SmallUploadLatencyUnderSixteenDownloads(benchmark::State& state)
{
    const std::string downloadUrl = backend().process.dataBase() + "DownloadBabyActivities.php";
    const std::string uploadUrl = backend().process.dataBase() + "UploadBabyActivity.php";
    const std::string body = multipart({{"UserID", "download@example.com"}, {"Date", "0000-00-00"}});
    std::atomic<bool> done {false};
    std::vector<std::thread> downloads;
    for (int c = 0; c < 16; ++c)
        downloads.emplace_back([&] {
            Connection connection;
            while (!done)
                connection.post(downloadUrl, body);
        });
    Connection connection;
    long recordId = 50000000L;
    std::vector<double> latencies;
    for (auto _ : state) {
        // The measured span includes building the small upload body as well as the round trip.
        const auto begin = std::chrono::steady_clock::now();
        std::string answer = connection.post(uploadUrl, uploadBody("upload@example.com", ++recordId));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (answer.find("<Result>1</Result>") == std::string::npos) {
            // Leaves the loop rather than the function, because the download threads must still be
            // stopped and joined; destroying a joinable thread ends the program.
            state.SkipWithError("upload refused");
            break;
        }
        latencies.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    // Each client finishes the download it is in before it sees the flag, so the joins can take a
    // while; this falls outside the measured time.
    done = true;
    for (auto& d : downloads)
        d.join();
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        // With 50 sorted samples the indexes are 25 and 47, the 26th and 48th smallest. Integer
        // division keeps both below the size, even for a single sample.
        state.counters["p50_ms"] = latencies[latencies.size() / 2] * 1000;
        state.counters["p95_ms"] = latencies[latencies.size() * 95 / 100] * 1000;
    }
}
BENCHMARK(BM_SmallUploadLatencyUnderSixteenDownloads)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// A fresh backend's high-water mark of resident memory (VmHWM, in millions of bytes) once 8
// clients have logged in and 16 have downloaded 10,000 records each, all at the same time.
// Every login must succeed and every download bring all its records. The time is that of the
// logins and downloads.
void BM_PeakMemoryThroughLoginsAndDownloads(benchmark::State& state)
{
    constexpr int kLogins = 8;
    constexpr int kDownloads = 16;
    for (auto _ : state) {
        velnor::test::BackendProcess process;
        if (process.registerAccount("download@example.com", "pw", "download") != 1)
            failLoudly("cannot register the download account");
        for (int i = 0; i < kLogins; ++i)
            if (process.registerAccount("login" + std::to_string(i) + "@example.com", "pw" + std::to_string(i),
                    "login" + std::to_string(i)) != 1)
                failLoudly("cannot register login account " + std::to_string(i));
        fillRecords(process, "download@example.com");

        const std::string downloadUrl = process.dataBase() + "DownloadBabyActivities.php";
        const std::string downloadBody = multipart({{"UserID", "download@example.com"}, {"Date", "0000-00-00"}});
        std::latch start(kLogins + kDownloads + 1);
        std::atomic<int> loggedIn {0};
        std::atomic<int> complete {0};
        std::vector<std::thread> clients;
        for (int i = 0; i < kLogins; ++i)
            clients.emplace_back([&, i] {
                Connection connection;
                std::string n = std::to_string(i);
                start.arrive_and_wait();
                std::string answer = connection.get(process.accountBase() + "userinfo.action?email=login" + n + "%40example.com&password=pw" + n);
                if (answer.find("code=\"1\"") != std::string::npos)
                    ++loggedIn;
            });
        for (int i = 0; i < kDownloads; ++i)
            clients.emplace_back([&] {
                Connection connection;
                start.arrive_and_wait();
                if (recordsIn(connection.post(downloadUrl, downloadBody)) == static_cast<size_t>(kDownloadRecords))
                    ++complete;
            });
        const auto begin = std::chrono::steady_clock::now();
        start.arrive_and_wait();
        for (auto& client : clients)
            client.join();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        if (loggedIn != kLogins)
            failLoudly(std::to_string(loggedIn) + " of " + std::to_string(kLogins) + " logins succeeded");
        if (complete != kDownloads)
            failLoudly(std::to_string(complete) + " of " + std::to_string(kDownloads) + " downloads brought all "
                + std::to_string(kDownloadRecords) + " records");
        state.counters["hwm_MB"] = statusKibibytes(process.pid(), "VmHWM") * 1024 / 1e6;
    }
}
BENCHMARK(BM_PeakMemoryThroughLoginsAndDownloads)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}
