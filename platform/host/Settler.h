#pragma once

namespace platform::host {

// Waits, in real time, for the app's background work to finish: no tracked worker thread
// running, no request in flight, and nothing posted to the main loop. Meanwhile it serves
// the main loop so that completion callbacks are delivered. Timers that are not yet due
// on the clock are left alone: on a virtual clock only `advance` moves time.
class Settler {
public:
    // Returns true once everything is quiet, false when `boundSeconds` passed first.
    static bool settle(double boundSeconds);
};

}
