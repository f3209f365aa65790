#include "backend/server/ShutdownWatch.h"

#include "backend/server/BackendServer.h"
#include "backend/server/Log.h"

#include <chrono>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace velnor::backend {

namespace {

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}

void ShutdownWatch::blockStopSignals()
{
    sigset_t set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

ShutdownWatch::ShutdownWatch(BackendServer& server, bool watchStdin)
    : m_server(server)
    , m_signalThread([this] { waitForSignal(); })
{
    if (watchStdin)
        m_stdinThread = std::thread([this] { this->watchStdin(); });
}

ShutdownWatch::~ShutdownWatch()
{
    {
        std::lock_guard lock(m_mutex);
        m_running = false;
    }
    m_ended.notify_all();
    m_stopWatching = true;
    // The server also ends when listening fails; wake the signal thread so it can be joined.
    pthread_kill(m_signalThread.native_handle(), SIGTERM);
    m_signalThread.join();
    if (m_stdinThread.joinable())
        m_stdinThread.join();
}

void ShutdownWatch::waitForSignal()
{
    sigset_t set = stopSignals();
    int signal = 0;
    sigwait(&set, &signal);
    std::unique_lock lock(m_mutex);
    if (!m_running)
        return;
    Log::info("stopping on signal " + std::to_string(signal));
    m_server.stop();
    // The server's end waits for every kept-alive connection to time out; after a moment for
    // the answers in flight, end without waiting for idle ones.
    if (!m_ended.wait_for(lock, std::chrono::milliseconds(300), [this] { return !m_running; }))
        m_server.exitWhileIdle();
}

void ShutdownWatch::watchStdin()
{
    while (!m_stopWatching) {
        pollfd input {STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, 200) <= 0)
            continue;
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) > 0)
            continue;
        Log::info("standard input closed");
        ::kill(::getpid(), SIGTERM);
        return;
    }
}

}
