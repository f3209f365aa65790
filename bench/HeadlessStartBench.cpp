// The start of the app to its first frame.
// - The goals' figures: the real `velnor` executable, exec'd headless on a fresh sandbox, from
//   exec to the answer of its first screenshot (the first frame drawn, encoded as PNG), with
//   the process's peak resident memory; and exec'd with a window on a private Xvfb display,
//   from exec to its first frame presented in the window, with its resident memory then. The
//   loader's work for every library the executable needs at start is counted, as a person
//   starting velnor pays it.
// - References: the host and a one-label screen started in a forked child (libraries already
//   loaded), and warm starts repeated in one process.
#include "platform/host/DemoApplication.h"
#include "platform/host/HeadlessHost.h"

#include "platform/base/Paths.h"
#include "platform/graphics/Image.h"

#include "tests/support/SpawnedProgram.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// 2011-06-10 08:00 UTC; any fixed moment keeps the status bar's text the same.
constexpr double start = 1307692800;

// A folder for the program's sandboxes, removed with the program's statics at exit (an
// atexit handler registered while the path was being made would run after the path is gone).
struct BenchFolder {
    BenchFolder()
        : path(std::filesystem::temp_directory_path() / ("velnor-bench-start-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~BenchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

const std::filesystem::path& benchFolder()
{
    static const BenchFolder folder;
    return folder.path;
}

bool startAndDraw()
{
    platform::host::HeadlessHost host(platform::host::DemoApplication::create(), start);
    auto frame = host.renderFrame();
    return frame && frame->pixelWidth() == 640;
}

void configureSandbox()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    auto home = benchFolder() / "in-process";
    std::filesystem::create_directories(home);
    setenv("VELNOR_BUNDLE", VELNOR_BUNDLE_DIR, 0);
    platform::Paths::configure(home, std::nullopt);
}

struct ExecResult {
    bool ok = false;
    double seconds = 0;
    long maxRssKiB = 0;
};

// velnor --headless --control on a fresh sandbox: exec, then the first screenshot's answer.
ExecResult execToFirstFrame(int run)
{
    ExecResult result;
    const auto home = benchFolder() / ("exec-" + std::to_string(run));
    const std::string binary = std::string(VELNOR_BINARY_DIR) + "/bin/velnor";
    const std::string command = "screenshot " + (home / "first.png").string() + "\nquit\n";
    const auto begin = std::chrono::steady_clock::now();
    const auto program = velnor::test::SpawnedProgram::start(
        { binary, "--headless", "--control", "--home", home.string(), "--now", "2011-06-10T08:00" }, velnor::test::SpawnedProgram::Output::Pipe, "/dev/null");
    const pid_t pid = program.pid;
    if (pid > 0 && write(program.input, command.data(), command.size()) == static_cast<ssize_t>(command.size())) {
        std::string line;
        char c;
        while (read(program.output, &c, 1) == 1 && c != '\n')
            line.push_back(c);
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        result.ok = line.rfind("{\"ok\":true", 0) == 0;
    }
    if (pid > 0) {
        close(program.input);
        close(program.output);
        int status = 0;
        rusage usage {};
        wait4(pid, &status, 0, &usage);
        result.maxRssKiB = usage.ru_maxrss;
        result.ok = result.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return result;
}

void BM_VelnorExecToFirstFrame(benchmark::State& state)
{
    int run = 0;
    long maxRss = 0;
    for (auto _ : state) {
        const ExecResult r = execToFirstFrame(run++);
        if (!r.ok) {
            state.SkipWithError("velnor did not start and draw");
            break;
        }
        maxRss = std::max(maxRss, r.maxRssKiB);
        state.SetIterationTime(r.seconds);
    }
    state.counters["max_rss_MB"] = static_cast<double>(maxRss) / 1024.0;
}
BENCHMARK(BM_VelnorExecToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A field of /proc/PID/status in kibibytes (VmRSS now, VmHWM the peak).
long statusKiB(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return 0;
}

// A program started with `environment` added and descriptor 3 on the write end of a pipe
// whose read end is returned in `reportFd`.
pid_t spawnReporting(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, int& reportFd)
{
    int report[2];
    if (pipe(report) != 0)
        return -1;
    std::vector<std::string> env(environment);
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(report[1]);
    reportFd = report[0];
    return pid;
}

std::string readLine(int fd)
{
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n')
        line.push_back(c);
    return line;
}

// A private X display for the program's windows, stopped at exit.
class PrivateDisplay {
public:
    PrivateDisplay()
    {
        int fd = -1;
        m_pid = spawnReporting({ "/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset" }, {}, fd);
        if (m_pid > 0)
            m_name = ":" + readLine(fd);
        if (fd >= 0)
            close(fd);
    }
    ~PrivateDisplay()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // ":N", or empty when no display could be started.
    const std::string& name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

const PrivateDisplay& display()
{
    static const PrivateDisplay d;
    return d;
}

struct WindowStart {
    bool ok = false;
    double seconds = 0;
    long rssKiB = 0;
};

// velnor with a window on a fresh sandbox: exec, then its first frame presented.
WindowStart execToFirstPresent(int run)
{
    WindowStart result;
    const auto home = benchFolder() / ("window-" + std::to_string(run));
    const std::string binary = std::string(VELNOR_BINARY_DIR) + "/bin/velnor";
    int report = -1;
    const auto begin = std::chrono::steady_clock::now();
    const pid_t pid = spawnReporting({ binary, "--window", "--home", home.string() },
        { "DISPLAY=" + display().name(), "VELNOR_FIRST_FRAME_FD=3" }, report);
    if (pid > 0) {
        const std::string line = readLine(report);
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        result.rssKiB = statusKiB(pid, "VmRSS");
        result.ok = line == "first frame presented";
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (report >= 0)
        close(report);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return result;
}

void BM_VelnorWindowExecToFirstPresent(benchmark::State& state)
{
    if (display().name().empty()) {
        state.SkipWithError("no Xvfb display could be started");
        return;
    }
    int run = 0;
    long rss = 0;
    for (auto _ : state) {
        const WindowStart r = execToFirstPresent(run++);
        if (!r.ok) {
            state.SkipWithError("velnor did not open its window and present a frame");
            break;
        }
        rss = std::max(rss, r.rssKiB);
        state.SetIterationTime(r.seconds);
    }
    state.counters["rss_MB"] = static_cast<double>(rss) / 1024.0;
}
BENCHMARK(BM_VelnorWindowExecToFirstPresent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void HeadlessStartToFirstFrameCold(benchmark::State& state)
{
    configureSandbox();
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        pid_t child = fork();
        if (child == 0)
            _exit(startAndDraw() ? 0 : 1);
        int status = 0;
        waitpid(child, &status, 0);
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child could not start the host and draw");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(HeadlessStartToFirstFrameCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void HeadlessStartToFirstFrameWarm(benchmark::State& state)
{
    configureSandbox();
    startAndDraw();
    for (auto _ : state) {
        if (!startAndDraw()) {
            state.SkipWithError("the host could not start and draw");
            break;
        }
    }
}
BENCHMARK(HeadlessStartToFirstFrameWarm)->Unit(benchmark::kMillisecond);

}
