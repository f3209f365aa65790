// 1,000 sequential small multipart POSTs from one thread to a loopback server: the app's
// HttpPost against a bare libcurl loop that reuses one handle, same bodies, same server.

#include "app/model/Support/HttpUploadFileManager.h"

#include "platform/base/Paths.h"
#include "tests/support/ServeInBackground.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

constexpr int requestsPerRun = 1000;
const char* const answer = "<Response><Result>1</Result></Response>";

HttpParameterMap uploadRow()
{
    return {{"UserID", "mum@example.cn"}, {"Event", "F"}, {"RecordID", "20110610083000123"}, {"Date", "2011-06-10"},
        {"Time", "08:30"}, {"Volume", "120"}, {"FoodType", "母乳"}, {"Content", "吃得很好"}, {"Action", "A"}};
}

class Server {
public:
    Server()
    {
        m_server.set_tcp_nodelay(true);
        // The server closes a connection once it has answered this many requests on it, so the
        // ceiling lies at 1,000 runs of 1,000 requests to keep reconnects out of the figures.
        m_server.set_keep_alive_max_count(1000000);
        m_server.Post("/UploadBabyActivity.php", [](const httplib::Request&, httplib::Response& res) { res.set_content(answer, "text/xml"); });
        // The system picks a free port here, before the serving thread starts, so url() already
        // has the final number.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = velnor::test::serveInBackground(m_server);
    }
    ~Server()
    {
        // Stopping ends the serving loop so that join can return; destroying a thread still
        // joinable would terminate the program.
        m_server.stop();
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/UploadBabyActivity.php"; }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

Server& server()
{
    // Started on the first call and shared by both benchmarks until the program exits.
    static Server s;
    return s;
}

void useTemporaryHome()
{
    static bool done = false;
    if (done)
        return;
    // Static, so the exit handler can use it without a capture. Being constructed before the
    // handler is registered, it is destroyed only after the handler has run.
    static const auto home = std::filesystem::temp_directory_path() / ("velnor-bench-" + std::to_string(::getpid()));
    platform::Paths::configure(home);
    // The sandbox goes with the program.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    });
    done = true;
}

size_t collect(char* data, size_t size, size_t count, void* user)
{
    // One answer may arrive in several pieces, hence append. Returning any other count than the
    // one received makes libcurl abort the transfer.
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void HttpPostLoop(benchmark::State& state)
{
    useTemporaryHome();
    auto url = server().url();
    auto params = uploadRow();
    for (auto _ : state) {
        for (int i = 0; i < requestsPerRun; ++i) {
            auto body = HttpUploadFileManager::HttpPost(url, params);
            // Only the length is compared, 39 bytes, not the text.
            if (!body || body->size() != std::strlen(answer)) {
                state.SkipWithError("request failed");
                return;
            }
        }
    }
    // Requests divided by elapsed seconds, then inverted, gives seconds per request: 2 iterations
    // in 0.1 s are 2,000 requests, 20,000 a second, shown as 50 microseconds.
    state.counters["per_request"] = benchmark::Counter(static_cast<double>(state.iterations()) * requestsPerRun,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BareCurlLoop(benchmark::State& state)
{
    useTemporaryHome();
    auto url = server().url();
    auto form = HttpUploadFileManager::generateFormData(uploadRow());
    std::string contentType = "Content-Type: multipart/form-data; boundary=" + HttpUploadFileManager::generateBoundaryString();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* easy = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, contentType.c_str());
    // A header without a value removes the Expect: 100-continue that libcurl may add to a POST and
    // then wait on.
    headers = curl_slist_append(headers, "Expect:");
    std::string received;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps this pointer without copying the bytes, so form must stay alive and unchanged
    // until the last request.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, form.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
    for (auto _ : state) {
        for (int i = 0; i < requestsPerRun; ++i) {
            // Without this the second answer would be appended to the first, and 78 bytes would
            // fail the check.
            received.clear();
            if (curl_easy_perform(easy) != CURLE_OK || received.size() != std::strlen(answer)) {
                state.SkipWithError("request failed");
                break;
            }
        }
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    state.counters["per_request"] = benchmark::Counter(static_cast<double>(state.iterations()) * requestsPerRun,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}

// Real time, because CPU time would leave out waiting for the server's thread. With 1,000 requests
// a run, milliseconds per run read as microseconds per request.
BENCHMARK(BareCurlLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HttpPostLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
