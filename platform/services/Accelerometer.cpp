/*
 * Feeds simulated motion readings to one weakly held delegate through a chain of one-shot timers
 * on the main RunLoop. tick() takes a reading, arms the next timer if another is due, then
 * delivers. A non-zero m_timer means a timer is pending, and the setters rely on it to avoid
 * starting a second chain. shake() fills counters that nextReading() drains.
 */
#include "platform/services/Accelerometer.h"

#include "platform/base/Clock.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::shared_ptr<Accelerometer> Accelerometer::create()
{
    return std::shared_ptr<Accelerometer>(new Accelerometer());
}

Accelerometer::~Accelerometer()
{
    stop();
}

void Accelerometer::setUpdateInterval(double seconds)
{
    // The hardware delivers at most 100 readings a second.
    m_interval = std::max(seconds, 0.01);
    // With no timer pending the new interval just waits for the next schedule().
    if (m_timer) {
        stop();
        schedule();
    }
}

void Accelerometer::setDelegate(std::weak_ptr<AccelerometerDelegate> delegate)
{
    m_delegate = std::move(delegate);
    // Cancel first: schedule() overwrites m_timer, so an old timer would run on beside the new
    // one.
    stop();
    m_running = !m_delegate.expired();
    if (m_running && readingDue())
        schedule();
}

void Accelerometer::setReadingsAtRest(bool on)
{
    m_readingsAtRest = on;
    if (!m_running)
        return;
    // A burst in progress still counts as due, so turning rest readings off does not cut it short.
    if (!readingDue())
        stop();
    else if (!m_timer)
        schedule();
}

bool Accelerometer::isDelegate(const std::weak_ptr<AccelerometerDelegate>& delegate) const
{
    // By owner: the answer holds for a receiver whose last owner is already gone.
    return !m_delegate.owner_before(delegate) && !delegate.owner_before(m_delegate);
}

void Accelerometer::resignDelegate(const std::weak_ptr<AccelerometerDelegate>& delegate)
{
    if (isDelegate(delegate))
        setDelegate({});
}

void Accelerometer::shake()
{
    // The 1e-9 keeps a quotient a hair above a whole number from rounding up. An interval of 0.01
    // gives 50 readings; 0.1 gives 5, which the next line raises to 10.
    int readings = static_cast<int>(std::ceil(shakeSeconds / m_interval - 1e-9));
    m_burstLeft = std::max(readings, 10);
    m_burstIndex = 0;
    m_restLeft = readingsAfterShake;
    if (isRunning() && !m_timer)
        schedule();
}

void Accelerometer::schedule()
{
    // The weak capture keeps a pending timer from prolonging this object's life.
    m_timer = RunLoop::main().after(m_interval, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->tick();
    });
}

void Accelerometer::stop()
{
    if (m_timer)
        RunLoop::main().cancel(m_timer);
    m_timer = 0;
}

Acceleration Accelerometer::nextReading()
{
    Acceleration a = m_rest;
    if (m_burstLeft > 0) {
        a.x = (m_burstIndex++ % 2 == 0) ? shakeAmplitude : -shakeAmplitude;
        --m_burstLeft;
    } else if (m_restLeft > 0) {
        --m_restLeft;
    }
    a.timestamp = Clock::shared()->now();
    return a;
}

void Accelerometer::tick()
{
    // This timer has fired, so its id must not be cancelled later.
    m_timer = 0;
    auto delegate = m_delegate.lock();
    if (!delegate) {
        m_running = false; // the receiver is gone: the readings stop
        return;
    }
    // Taken before readingDue() is asked, because it lowers the counters: with rest readings off,
    // the last one owed arms no timer.
    const Acceleration reading = nextReading();
    // Scheduled before the delivery, so that a receiver resigning in it stops the next one.
    if (readingDue())
        schedule();
    delegate->didAccelerate(reading);
}

}
