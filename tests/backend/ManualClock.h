#pragma once

#include "backend/server/Clock.h"

#include <atomic>

namespace velnor::test {

// A backend clock that moves only when the test moves it.
class ManualClock : public backend::Clock {
public:
    std::int64_t millis() const override { return m_now.load(); }
    void advance(std::int64_t millis) { m_now += millis; }

private:
    std::atomic<std::int64_t> m_now {1'000'000};
};

}
