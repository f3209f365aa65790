// velnor-backend: the stand-in publisher servers for the app, its run command and its tests.

#include "backend/server/BackendServer.h"
#include "backend/server/Log.h"

#include <sodium.h>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <thread>
#include <unistd.h>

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

    // SIGINT and SIGTERM are taken by one thread with sigwait, so the server stops from an
    // ordinary thread instead of inside a signal handler; a closed client never kills us.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        std::error_code ec;
        std::filesystem::create_directories(options->dataDir, ec);
        BackendServer server(*options);
        if (server.bind() < 0) {
            std::fprintf(stderr, "velnor-backend: cannot listen on %s:%d\n", options->host.c_str(), options->port);
            return 1;
        }
        std::mutex mutex;
        std::condition_variable ended;
        bool running = true;
        std::thread signalWaiter([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            std::unique_lock lock(mutex);
            if (!running)
                return;
            Log::info("stopping on signal " + std::to_string(signal));
            server.stop();
            // The server's end waits for every kept-alive connection to time out; after a
            // moment for the answers in flight, end without waiting for idle ones.
            if (!ended.wait_for(lock, std::chrono::milliseconds(300), [&] { return !running; }))
                server.exitWhileIdle();
        });
        std::cout << "listening on " << server.baseUrl() << std::endl;
        server.run();
        {
            std::lock_guard lock(mutex);
            running = false;
        }
        ended.notify_all();
        // run() also ends when listening fails; wake the waiter so it can be joined.
        pthread_kill(signalWaiter.native_handle(), SIGTERM);
        signalWaiter.join();
        Log::info("stopped");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velnor-backend: %s\n", e.what());
        return 1;
    }
    return 0;
}
