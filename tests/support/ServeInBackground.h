#pragma once

#include <httplib.h>

#include <chrono>
#include <thread>

namespace velnor::test {

// Serves a server already bound to its port on a thread of its own, and returns once the server
// takes requests: cpp-httplib's stop() does nothing before the serving loop runs, so a server
// stopped right after it was started would otherwise keep its thread (and the test) waiting.
inline std::thread serveInBackground(httplib::Server& server)
{
    std::thread thread([&server] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return thread;
}

}
