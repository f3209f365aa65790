#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace velnor::backend {

class BackendServer;

// Stops the server on SIGINT or SIGTERM, and, when asked, once standard input closes (a test
// harness that dies takes its backend with it). Signals are taken by a thread with sigwait,
// not by a handler. Lives around BackendServer::run().
class ShutdownWatch {
public:
    // Blocks the stop signals; call before any other thread starts, so all inherit it.
    static void blockStopSignals();

    ShutdownWatch(BackendServer& server, bool watchStdin);
    ~ShutdownWatch();
    ShutdownWatch(const ShutdownWatch&) = delete;
    ShutdownWatch& operator=(const ShutdownWatch&) = delete;

private:
    void waitForSignal();
    void watchStdin();

    BackendServer& m_server;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_running = true;
    std::atomic<bool> m_stopWatching {false};
    std::thread m_signalThread;
    std::thread m_stdinThread;
};

}
