#pragma once

#include <functional>
#include <string>

namespace platform {

// Tracked worker threads. Every thread the app starts goes through spawn(), so that tests,
// the automation's `settle` and shutdown can wait for all of them with joinAll().
class Workers {
public:
    // Throws std::system_error when the system cannot start a thread.
    static void spawn(std::string name, std::function<void()> body);
    // Waits up to `boundSeconds` for every worker to end and joins those that did.
    // Returns true when none is left running.
    static bool joinAll(double boundSeconds = 30);
    static std::size_t running();
    // The name the calling thread was spawned with; empty on a thread that is not a worker.
    static std::string currentName();
    // Marks work in flight that runs on no worker of ours (a request inside a library's
    // own thread); `settle` waits for these too.
    static void beginActivity();
    static void endActivity();
};

}
