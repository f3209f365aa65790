#pragma once

#include <cstdint>

namespace velnor::backend {

// Milliseconds on a steady clock. The connection time-outs and the login throttle measure
// with it; tests hand in a clock they move themselves, so they never wait for real.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t millis() const;

    // The process's steady clock.
    static const Clock& steady();
};

}
