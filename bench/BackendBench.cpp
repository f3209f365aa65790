// Request rates of velnor-backend over loopback with kept-alive connections: the activity
// upload (one row per request) and the download of 10,000 records in one answer.

#include "tests/support/BackendProcess.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kBoundary = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
constexpr int kDownloadRecords = 10000;

size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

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
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);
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

    std::string post(const std::string& url, const std::string& body)
    {
        std::string answer;
        curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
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

// One backend for the whole program, with an account for the uploads and one holding the
// records to download.
struct Backend {
    Backend()
    {
        if (process.registerAccount("upload@example.com", "pw", "upload") != 1
            || process.registerAccount("download@example.com", "pw", "download") != 1)
            throw std::runtime_error("cannot register the benchmark accounts");
        std::atomic<int> next {1};
        std::vector<std::thread> fillers;
        for (int t = 0; t < 8; ++t) {
            fillers.emplace_back([&] {
                Connection connection;
                for (int id = next++; id <= kDownloadRecords; id = next++)
                    connection.post(process.dataBase() + "UploadBabyActivity.php", uploadBody("download@example.com", id));
            });
        }
        for (auto& filler : fillers)
            filler.join();
    }
    velnor::test::BackendProcess process;
};

Backend& backend()
{
    static Backend instance;
    return instance;
}

void BM_UploadOneRowPerRequest(benchmark::State& state)
{
    std::string url = backend().process.dataBase() + "UploadBabyActivity.php";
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
BENCHMARK(BM_UploadOneRowPerRequest)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

void BM_Download10000Records(benchmark::State& state)
{
    std::string url = backend().process.dataBase() + "DownloadBabyActivities.php";
    std::string body = multipart({{"UserID", "download@example.com"}, {"Date", "0000-00-00"}});
    Connection connection;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string answer = connection.post(url, body);
        if (answer.size() < kDownloadRecords * 50u) {
            state.SkipWithError("download incomplete");
            break;
        }
        bytes += answer.size();
    }
    state.SetItemsProcessed(state.iterations() * kDownloadRecords);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Download10000Records)->Threads(1)->Threads(4)->UseRealTime()->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
