#pragma once

#include <mutex>
#include <random>

namespace velnor::backend {

struct FaultSettings {
    double refuse = 0; // share of requests answered with outcome 0 and not carried out
    double html = 0;   // share answered with an HTML error page
    double drop = 0;   // share whose connection is closed without an answer
    double dropAfter = 0; // share carried out, whose answer is then lost the same way
    int delayMs = 0;   // delay before every answer
    unsigned seed = 0; // 0: a new seed every run
    bool active() const { return refuse > 0 || html > 0 || drop > 0 || dropAfter > 0 || delayMs > 0; }
    double total() const { return refuse + html + drop + dropAfter; }
};

// Misbehaviour on purpose, for tests of the app's handling of a bad network and bad servers.
class FaultMode {
public:
    enum class Fault { None, Refuse, Html, Drop, DropAfter };

    explicit FaultMode(const FaultSettings& settings);
    // Sleeps the configured delay, then draws what happens to one request.
    Fault next();
    const FaultSettings& settings() const { return m_settings; }

private:
    FaultSettings m_settings;
    std::mutex m_mutex;
    std::mt19937 m_random;
};

}
