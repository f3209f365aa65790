/*
 * Runs a backend server on its own thread inside the test process. The constructor parses the
 * options, binds, starts the thread and returns once the server reports that it runs, so a test
 * can connect at once. The two waits poll the server's connection counts.
 */
#include "tests/backend/InProcessBackend.h"

#include <sodium.h>

#include <stdexcept>

namespace velnor::test {

InProcessBackend::InProcessBackend(const backend::ConnectionLimits& limits, std::vector<std::string> flags)
    : m_dataDir("velnor-backend-test")
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium does not start");
    flags.insert(flags.end(), {"--data", dataDir().string(), "--media", std::string(VELNOR_BINARY_DIR) + "/share/velnor/backend-media"});
    const auto database = m_database.flags();
    flags.insert(flags.end(), database.begin(), database.end());
    std::string error;
    auto options = backend::Options::parse(flags, error);
    if (!options)
        throw std::runtime_error(error);
    m_server = std::make_unique<backend::BackendServer>(*options, clock, limits);
    m_port = m_server->bind();
    if (m_port <= 0)
        throw std::runtime_error("the in-process backend cannot bind");
    m_thread = std::thread([this] { m_server->run(); });
    while (!m_server->running())
        std::this_thread::yield();
}

void InProcessBackend::waitUntilIdle(std::size_t count) const
{
    for (;;) {
        // One call gives both numbers, so the difference is taken within a single reading.
        auto counts = m_server->connections();
        if (counts.waiting - counts.receiving >= count)
            return;
        std::this_thread::yield();
    }
}

InProcessBackend::~InProcessBackend()
{
    // The stop comes first because join() waits for run() to return; destroying a joinable thread
    // would end the process.
    m_server->stop();
    m_thread.join();
}

void InProcessBackend::waitUntilReceiving(std::size_t count) const
{
    while (m_server->connections().receiving < count)
        std::this_thread::yield();
}

}
