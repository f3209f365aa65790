/*
 * Checks the platform accelerometer by running the main run loop for set spans and counting what
 * reaches a delegate. The fixture resets the loop and installs a virtual clock, so each reading
 * count follows from span divided by interval. A test creates an accelerometer, sets its interval
 * and delegate, then runs the loop, since readings are delivered only while it runs.
 */
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/services/Accelerometer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace platform;

namespace {

// The tips screen's detector: a jolt is a change of more than 0.5 g on the stronger of z and x.
struct JoltCounter : AccelerometerDelegate {
    std::vector<Acceleration> readings;
    // Counts changes between neighbouring readings, not strong readings: going from 0 to 0.6 is a
    // jolt, going on from 0.6 to 0.3 is not.
    int jolts = 0;
    float last = 0;
    void didAccelerate(const Acceleration& a) override
    {
        readings.push_back(a);
        // The y axis is left out, so the steady -1 it shows at rest cannot count as a jolt.
        float v = static_cast<float>(std::fabs(a.z) > std::fabs(a.x) ? a.z : a.x);
        if (v - last > 0.5f || v - last < -0.5f)
            ++jolts;
        last = v;
    }
};

class AccelerometerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().adoptCurrentThread();
        RunLoop::main().reset();
        Clock::setShared(m_clock);
    }
    void TearDown() override
    {
        RunLoop::main().reset();
        // The shared clock outlives the test, so a real one is put back for whatever runs next.
        Clock::setShared(std::make_shared<RealClock>());
    }
    std::shared_ptr<VirtualClock> m_clock = std::make_shared<VirtualClock>(1'300'000'000);
};

}

TEST_F(AccelerometerTest, ReadingsArriveAtTheIntervalAndAShakeIsABurstOfJolts)
{
    auto accelerometer = Accelerometer::create();
    auto counter = std::make_shared<JoltCounter>();
    accelerometer->setUpdateInterval(0.05);
    accelerometer->setDelegate(counter);

    RunLoop::main().runFor(1.0);
    // 1.0 / 0.05 = 20 readings, which is also why the shaken ones start at index 20 below.
    ASSERT_EQ(counter->readings.size(), 20u);
    EXPECT_NEAR(counter->readings[1].timestamp - counter->readings[0].timestamp, 0.05, 1e-6);
    EXPECT_EQ(counter->jolts, 0);
    EXPECT_DOUBLE_EQ(counter->readings.back().y, -1);

    accelerometer->shake();
    RunLoop::main().runFor(0.5);
    EXPECT_GE(counter->jolts, 7);
    for (std::size_t i = 20; i < counter->readings.size(); ++i)
        EXPECT_DOUBLE_EQ(std::fabs(counter->readings[i].x), Accelerometer::shakeAmplitude);
    RunLoop::main().runFor(0.5);
    EXPECT_FALSE(accelerometer->isShaking());
    EXPECT_DOUBLE_EQ(counter->readings.back().x, 0);
}

TEST_F(AccelerometerTest, ReadingsStopWhenTheReceiverIsGone)
{
    auto accelerometer = Accelerometer::create();
    auto counter = std::make_shared<JoltCounter>();
    accelerometer->setUpdateInterval(0.05);
    accelerometer->setDelegate(counter);
    RunLoop::main().runFor(0.2);
    // A weak pointer watches the counter without keeping it alive, so the last check proves that
    // the accelerometer does not own its delegate.
    std::weak_ptr<JoltCounter> gone = counter;
    counter.reset();
    RunLoop::main().runFor(0.2);
    EXPECT_FALSE(accelerometer->isRunning());
    EXPECT_FALSE(gone.lock());
}

TEST_F(AccelerometerTest, WithoutReadingsAtRestOnlyAShakeBringsReadingsAndNoTimerWaitsBetween)
{
    auto accelerometer = Accelerometer::create();
    auto counter = std::make_shared<JoltCounter>();
    accelerometer->setUpdateInterval(0.05);
    accelerometer->setReadingsAtRest(false);
    accelerometer->setDelegate(counter);
    EXPECT_TRUE(accelerometer->isRunning());
    RunLoop::main().runFor(1.0);
    EXPECT_TRUE(counter->readings.empty());
    // A negative value means no timer is waiting, although the accelerometer still counts as
    // running.
    EXPECT_LT(RunLoop::main().secondsToNextTimer(), 0);

    accelerometer->shake();
    RunLoop::main().runFor(1.0);
    EXPECT_GE(counter->jolts, 7);
    // The burst gives 0.5 / 0.05 = 10 readings and a fixed number at rest follow; the rest of the
    // second adds nothing.
    ASSERT_EQ(counter->readings.size(), 10u + Accelerometer::readingsAfterShake);
    EXPECT_DOUBLE_EQ(counter->readings.back().x, 0);
    EXPECT_LT(RunLoop::main().secondsToNextTimer(), 0);

    // Turned back on, the readings come every interval again.
    accelerometer->setReadingsAtRest(true);
    RunLoop::main().runFor(0.5);
    EXPECT_EQ(counter->readings.size(), 10u + Accelerometer::readingsAfterShake + 10u);
}
