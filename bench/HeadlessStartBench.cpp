// Headless start to the first rendered frame of a simple screen: the host installs its
// clock and services, opens the window, launches the app (one screen with a label) and
// draws the screen at 2x. Cold runs happen in a fresh child process each time, so font
// discovery and the first text layout are counted as a user starting `velnor` would see
// them; warm runs repeat the start in one process.
#include "platform/host/DemoApplication.h"
#include "platform/host/HeadlessHost.h"

#include "platform/base/Paths.h"
#include "platform/graphics/Image.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// 2011-06-10 08:00 UTC; any fixed moment keeps the status bar's text the same.
constexpr double start = 1307692800;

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
    auto home = std::filesystem::temp_directory_path() / ("velnor-bench-start-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    setenv("VELNOR_BUNDLE", VELNOR_BUNDLE_DIR, 0);
    platform::Paths::configure(home, std::nullopt);
}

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
BENCHMARK(HeadlessStartToFirstFrameCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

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
BENCHMARK(HeadlessStartToFirstFrameWarm)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}

BENCHMARK_MAIN();
