// velnor-backend: the stand-in publisher servers for the app, its run command and its tests.

#include <malloc.h>
#include "backend/server/BackendServer.h"
#include "backend/server/Log.h"
#include "backend/server/ShutdownWatch.h"

#include <sodium.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {

std::filesystem::path defaultMediaDir(const char* argv0)
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path().parent_path() / "share" / "velnor" / "backend-media";
}

}

int main(int argc, char** argv)
{
    using namespace velnor::backend;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    for (const auto& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            std::fputs(Options::usage(), stdout);
            return 0;
        }
    }
    std::string error;
    auto options = Options::parse(arguments, error);
    if (!options) {
        std::fprintf(stderr, "velnor-backend: %s\n%s", error.c_str(), Options::usage());
        return 2;
    }
    if (options->mediaDir.empty())
        options->mediaDir = defaultMediaDir(argv[0]);
    if (sodium_init() < 0) {
        std::fprintf(stderr, "velnor-backend: libsodium does not start\n");
        return 1;
    }

    // Under many large downloads at once glibc would keep an arena per request thread, each
    // holding what its largest answer needed: a few arenas (eight: with two, the request
    // threads queued on their locks), and large blocks (the answers) mapped on their own so
    // that they go back to the system when freed.
    mallopt(M_ARENA_MAX, 8);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    // SQLite counts every allocation under one global mutex, which all request threads then
    // queue on; nothing reads those counts. Set before SQLite starts.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

    ShutdownWatch::blockStopSignals();
    // A client that closes its end mid-answer must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        std::error_code ec;
        std::filesystem::create_directories(options->dataDir, ec);
        BackendServer server(*options);
        if (server.bind() < 0) {
            std::fprintf(stderr, "velnor-backend: cannot listen on %s:%d\n", options->host.c_str(), options->port);
            return 1;
        }
        {
            ShutdownWatch watch(server, options->exitWithStdin);
            std::cout << "listening on " << server.baseUrl() << std::endl;
            server.run();
        }
        Log::info("stopped");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velnor-backend: %s\n", e.what());
        return 1;
    }
    return 0;
}
