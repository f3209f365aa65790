/*
 * Reads milliseconds from the standard steady clock, which wall-clock changes cannot move back,
 * and shares one instance.
 */
#include "backend/server/Clock.h"

#include <chrono>

namespace velnor::backend {

std::int64_t Clock::millis() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const Clock& Clock::steady()
{
    static const Clock clock;
    return clock;
}

}
