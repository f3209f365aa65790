#include "tests/support/BackendProcess.h"

#include "tests/support/SpawnedProgram.h"

#include <curl/curl.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>


namespace velnor::test {

namespace {

constexpr auto kStartLimit = std::chrono::seconds(30);
constexpr auto kStopLimit = std::chrono::seconds(15);

// VELNOR_BACKEND_BINARY runs another build of the server (scripts/bench measures the one
// before a change against the one after it).
std::string backendPath()
{
    if (const char* other = std::getenv("VELNOR_BACKEND_BINARY"); other && *other)
        return other;
    return std::string(VELNOR_BINARY_DIR) + "/bin/velnor-backend";
}

// Reads the first line the backend prints, within the start limit.
std::string readFirstLine(int fd)
{
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (line.find('\n') == std::string::npos) {
        // The deadline covers the whole line, so output that trickles in cannot stretch the wait.
        // A poll that times out comes back here and throws.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw std::runtime_error("velnor-backend did not report its address in time");
        pollfd p {fd, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[256];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            throw std::runtime_error("velnor-backend ended before reporting its address");
        line.append(buffer, static_cast<size_t>(n));
    }
    return line.substr(0, line.find('\n'));
}

// Processes beside a first one write logs of their own in the shared folder.
std::atomic<int> besideCount {0};

size_t collect(char* data, size_t size, size_t count, void* target)
{
    // libcurl's data has no terminating zero, so the length is passed along; returning any other
    // length would abort the transfer.
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

}

BackendProcess::BackendProcess(std::vector<std::string> extraFlags)
    : m_dataDir(std::make_shared<TempDir>("velnor-backend"))
    , m_database(std::make_shared<TestDatabase>())
{
    start(extraFlags);
}

BackendProcess::BackendProcess(OnServer server, std::vector<std::string> extraFlags)
    : m_dataDir(std::make_shared<TempDir>("velnor-backend"))
    , m_database(std::make_shared<TestDatabase>(server.url))
{
    start(extraFlags);
}

BackendProcess::BackendProcess(Beside beside, std::vector<std::string> extraFlags)
    : m_dataDir(beside.first.m_dataDir)
    , m_database(beside.first.m_database)
    , m_logName("backend-" + std::to_string(++besideCount) + ".log")
{
    start(extraFlags);
}

BackendProcess::~BackendProcess()
{
    stop();
}

void BackendProcess::start(const std::vector<std::string>& extraFlags, int port)
{
    // The backend stops when its standard input closes, so a test that dies does not leave it
    // running: only this process holds the write end.
    std::vector<std::string> arguments {
        backendPath(), "--listen", "127.0.0.1:" + std::to_string(port), "--data", dataDir().string(), "--exit-with-stdin"};
    const auto database = m_database->flags();
    arguments.insert(arguments.end(), database.begin(), database.end());
    arguments.insert(arguments.end(), extraFlags.begin(), extraFlags.end());
    const SpawnedProgram program = SpawnedProgram::start(arguments, SpawnedProgram::Output::Pipe, logFile().string());
    if (program.pid < 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    m_pid = program.pid;
    m_stdout = program.output;
    m_stdin = program.input;

    std::string line;
    try {
        line = readFirstLine(m_stdout);
    } catch (...) {
        stop();
        throw;
    }
    const std::string prefix = "listening on http://127.0.0.1:";
    if (line.rfind(prefix, 0) != 0 || line.back() != '/') {
        stop();
        throw std::runtime_error("unexpected first line from velnor-backend: " + line);
    }
    m_port = std::stoi(line.substr(prefix.size()));
    m_baseUrl = line.substr(std::string("listening on ").size());
}

int BackendProcess::stop()
{
    if (m_pid <= 0)
        return 0;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    int result = -1;
    auto deadline = std::chrono::steady_clock::now() + kStopLimit;
    while (true) {
        pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (done < 0 && errno != EINTR)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    closePipes();
    return result;
}

void BackendProcess::closePipes()
{
    m_pid = -1;
    for (int* fd : {&m_stdout, &m_stdin}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void BackendProcess::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    closePipes();
}

// The data directory survives, as only the constructor makes it. The earlier flags are not
// remembered, and port 0 is asked for again, so callers must read the address anew.
void BackendProcess::restart(std::vector<std::string> extraFlags)
{
    stop();
    start(extraFlags);
}

void BackendProcess::restartOnSamePort()
{
    const int port = m_port;
    stop();
    start({}, port);
}

std::string BackendProcess::logText() const
{
    std::ifstream in(logFile(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string BackendProcess::consumerValue(const std::string& key) const
{
    std::ifstream in(dataDir() / "weibo-consumer.ini");
    for (std::string line; std::getline(in, line);) {
        // The = is part of the match so that a key does not match a longer one that starts the
        // same way. A missing file or key ends in an empty string.
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return {};
}

std::string BackendProcess::weiboConsumerKey() const
{
    return consumerValue("consumer_key");
}

std::string BackendProcess::weiboConsumerSecret() const
{
    return consumerValue("consumer_secret");
}

int BackendProcess::registerAccount(const std::string& email, const std::string& password, const std::string& username) const
{
    CURL* curl = curl_easy_init();
    if (!curl)
        return -1;
    auto escape = [&](const std::string& value) {
        char* escaped = curl_easy_escape(curl, value.data(), static_cast<int>(value.size()));
        std::string out = escaped ? escaped : "";
        // The escaped text belongs to libcurl and has to go back through curl_free, which accepts
        // null.
        curl_free(escaped);
        return out;
    };
    std::string url = accountBase() + "reg.action?nickname=" + escape(username) + "&email=" + escape(email)
        + "&password=" + escape(password) + "&username=" + escape(username) + "&mobile=";
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // An HTTP error status still counts as CURLE_OK with these options, so its body is searched
    // for a code too.
    if (rc != CURLE_OK)
        return -1;
    auto code = body.find("code=\"");
    if (code == std::string::npos)
        return -1;
    // 6 is the length of the searched text, so code="12" gives 12; a value that is no number gives
    // 0.
    return std::atoi(body.c_str() + code + 6);
}

}
