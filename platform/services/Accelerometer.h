#pragma once

#include "platform/base/RunLoop.h"

#include <memory>

namespace platform {

// One reading in g (1 g = 9.81 m/s²), device axes: x to the right, y up, z out of the screen.
struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0; // seconds since the epoch, from platform::Clock
};

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void didAccelerate(const Acceleration& acceleration) = 0;
};

// The accelerometer: while a delegate is set (held weakly) and alive, it receives a
// reading every update interval on the main RunLoop (on the virtual clock of the headless
// host and the tests as the clock advances). At rest the phone stands upright: (0, -1, 0).
//
// The host calls shake() for the window's menu and the automation's `event shake`: the next
// readings become a burst that alternates between +2.5 g and -2.5 g on x for 0.5 s (at least
// ten readings), which a shake detector counts as jolts.
//
// The headless host turns the readings at rest off (setReadingsAtRest(false)): there the phone
// lies still between `event shake`s, and a reading every interval would keep a timer pending
// for ever, so that a script's `settle` could never finish. Then only a shake brings readings:
// its burst at the interval as before and `readingsAfterShake` at rest after it (enough for a
// detector to see the phone come to rest), and no timer waits between shakes.
class Accelerometer : public std::enable_shared_from_this<Accelerometer> {
public:
    static std::shared_ptr<Accelerometer> create();
    ~Accelerometer();

    void setUpdateInterval(double seconds);
    double updateInterval() const { return m_interval; }
    // Starts the readings; an empty pointer stops them. There is one delegate: a new one
    // takes the readings from the one before.
    void setDelegate(std::weak_ptr<AccelerometerDelegate> delegate);
    // Stops the readings only while `delegate` is still the delegate (also when it is being
    // destroyed), so that a receiver going away late never switches off a newer one.
    void resignDelegate(const std::weak_ptr<AccelerometerDelegate>& delegate);
    bool isDelegate(const std::weak_ptr<AccelerometerDelegate>& delegate) const;
    // Whether a live delegate receives the readings (with readings at rest off, also while
    // none is due until the next shake).
    bool isRunning() const { return m_running && !m_delegate.expired(); }
    void setReadingsAtRest(bool on);

    void shake();
    bool isShaking() const { return m_burstLeft > 0; }
    void setRest(double x, double y, double z) { m_rest = { x, y, z, 0 }; }

    static constexpr double shakeAmplitude = 2.5;
    static constexpr double shakeSeconds = 0.5;
    static constexpr int readingsAfterShake = 2;

private:
    Accelerometer() = default;
    void schedule();
    void stop();
    void tick();
    bool readingDue() const { return m_readingsAtRest || m_burstLeft > 0 || m_restLeft > 0; }
    Acceleration nextReading();

    double m_interval = 0.1;
    std::weak_ptr<AccelerometerDelegate> m_delegate;
    RunLoop::TimerId m_timer = 0;
    bool m_running = false;
    bool m_readingsAtRest = true;
    Acceleration m_rest { 0, -1, 0, 0 };
    int m_burstLeft = 0;
    int m_burstIndex = 0;
    int m_restLeft = 0; // readings at rest still owed after a shake
};

}
