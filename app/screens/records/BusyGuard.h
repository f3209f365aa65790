#pragma once

#include "platform/base/RunLoop.h"

#include <memory>

// The busy flag of a record screen against double taps: a tap sets it, the work runs a
// moment later on the main loop and the flag clears a while after the work. Every delayed
// step holds its screen weakly, so a pending timer never keeps a popped screen alive nor
// acts on one that is gone.
class BusyGuard {
public:
    static constexpr double workDelay = 0.1;
    static constexpr double clearDelay = 1;

    bool isBusy() const { return *m_busy; }
    void set() { *m_busy = true; }
    void clear() { *m_busy = false; }

    // Clears the flag `seconds` from now, unless its screen is gone by then.
    void clearAfter(double seconds)
    {
        std::weak_ptr<bool> busy = m_busy;
        platform::RunLoop::main().after(seconds, [busy] {
            if (auto flag = busy.lock())
                *flag = false;
        });
    }

    // Runs `work(screen)` `seconds` from now while the screen lives.
    template<class T, class F>
    static void later(const std::shared_ptr<T>& screen, double seconds, F work)
    {
        std::weak_ptr<T> weak = screen;
        platform::RunLoop::main().after(seconds, [weak, work = std::move(work)] {
            if (auto strong = weak.lock())
                work(*strong);
        });
    }

private:
    std::shared_ptr<bool> m_busy = std::make_shared<bool>(false);
};
