#pragma once

#include "platform/host/CommandResult.h"

namespace platform::host {

// Brings the app to rest the way `settle` promises a script.
//
// settle() waits, in real time, for the app's background work to finish: no tracked worker
// thread running, no request in flight, and nothing posted to the main loop. Meanwhile it
// serves the main loop so that completion callbacks are delivered. It leaves timers that are
// not yet due alone.
//
// settleAll() goes further on a virtual clock: whenever the background work is quiet it
// moves the clock on to the next timer or to the end of the view animations playing, and
// repeats until nothing at all is pending. `boundSeconds` limits both the real time spent
// waiting and the virtual time the clock is moved; a timer that keeps setting itself again
// (a repeating poll) therefore ends it at the bound with a failure naming it, the clock
// moved by the bound. On the real clock it is settle().
class Settler {
public:
    // Returns true once everything is quiet, false when `boundSeconds` passed first.
    static bool settle(double boundSeconds);
    static CommandResult settleAll(double boundSeconds);
};

}
