#pragma once

#include <atomic>
#include <memory>

namespace platform {

// A moment broken down in the process's local time zone (TZ is honoured).
struct LocalTime {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;   // 0-23
    int minute = 0; // 0-59
    int second = 0; // 0-60
    int weekday = 4; // 0 = Sunday
};

// The source of "now". The window uses the real clock; the headless host and tests use a
// virtual one that only moves when told to, so that timers fire deterministically.
class Clock {
public:
    virtual ~Clock() = default;

    // Seconds since the Unix epoch.
    virtual double now() const = 0;
    virtual bool isVirtual() const = 0;

    LocalTime localNow() const { return toLocal(now()); }

    static LocalTime toLocal(double epochSeconds);
    // Seconds since the epoch of a local wall-clock moment (mktime rules: out-of-range fields roll over).
    static double fromLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    // The clock the process runs on; the real clock until a host or test installs another.
    static std::shared_ptr<Clock> shared();
    static void setShared(std::shared_ptr<Clock> clock);
};

class RealClock final : public Clock {
public:
    double now() const override;
    bool isVirtual() const override { return false; }
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double start = 0) : m_now(start) {}
    double now() const override { return m_now.load(); }
    bool isVirtual() const override { return true; }
    void set(double epochSeconds) { m_now.store(epochSeconds); }
    void advanceBy(double seconds) { m_now.store(m_now.load() + seconds); }

private:
    std::atomic<double> m_now;
};

}
