#include "platform/host/Settler.h"

#include "platform/base/RunLoop.h"
#include "platform/base/Workers.h"

#include <chrono>

namespace platform::host {

bool Settler::settle(double boundSeconds)
{
    auto& loop = RunLoop::main();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(boundSeconds > 0 ? boundSeconds : 0);
    for (;;) {
        loop.runUntilIdle();
        // A worker posts its callback before it ends, so once none runs, a final drain
        // delivers everything; the check is repeated in case that callback started more work.
        if (Workers::running() == 0) {
            loop.runUntilIdle();
            if (Workers::running() == 0 && !loop.hasPendingTasks())
                return true;
        }
        double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        loop.waitForTask(left < 0.005 ? left : 0.005);
    }
}

}
