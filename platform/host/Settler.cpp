#include "platform/host/Settler.h"

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Workers.h"
#include "platform/ui/Animator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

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
        // Checked after the drain, so even a zero bound serves the loop once.
        double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        // Waiting in slices of at most 5 ms lets the loop notice a worker that ended without
        // posting anything.
        loop.waitForTask(left < 0.005 ? left : 0.005);
    }
}

namespace {

std::string seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}

CommandResult Settler::settleAll(double boundSeconds)
{
    double bound = boundSeconds > 0 ? boundSeconds : 0;
    auto& loop = RunLoop::main();
    auto start = std::chrono::steady_clock::now();
    auto realLeft = [&] { return bound - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    double moved = 0;
    for (;;) {
        if (!settle(std::max(0.0, realLeft())))
            return CommandResult::failure("background work still running after " + seconds(bound) + " s");
        auto clock = Clock::shared();
        if (!clock->isVirtual())
            return {};
        double now = clock->now();
        // A background poll comes back on its own: waiting for it would never settle.
        double step = loop.secondsToNextSettlingTimer();
        double animationLeft = ui::Animator::shared().endOfAnimations(now) - now;
        if (animationLeft > 0 && (step < 0 || animationLeft < step))
            step = animationLeft;
        if (step < 0)
            return {};
        // Timers that keep coming at no time apart would never let the clock reach the bound.
        if (moved + step > bound + 1e-9 || realLeft() <= 0) {
            if (moved < bound)
                loop.runFor(bound - moved);
            return CommandResult::failure("a timer is still pending after moving the clock " + seconds(bound)
                + " s (a timer that sets itself again never settles; advance moves the clock by hand)");
        }
        loop.runFor(step);
        moved += step;
    }
}

}
