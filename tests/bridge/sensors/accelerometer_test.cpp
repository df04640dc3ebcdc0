/*
 * Tests of the accelerometer plugin, driven by simulated readings of the shared accelerometer.
 * Each reading is delivered and the app run until idle, so the plugin's result reaches the
 * recorder under its callback id. The tests cover the scaling and timestamp of each reading,
 * restarting, stopping, reloading, and two frames sharing the one sensor.
 */
#include "tests/bridge/sensors/sensor_fixture.h"

#include "bridge/sensors/tg_accelerometer.h"

#include <chrono>

namespace sensortest {
namespace {

class Accelerometer : public SensorFixture {
protected:
    void read(double x, double y, double z)
    {
        accelerometer->simulateAcceleration(x, y, z);
        // Running until idle is what carries the plugin's result to the recorder before a test
        // reads it.
        app.runUntilIdle();
    }

    Ref<motion::UIAccelerometer> accelerometer = motion::UIAccelerometer::sharedAccelerometer();
};

TEST_F(Accelerometer, StreamsReadingsScaledToSignedMetresPerSecondSquared)
{
    exec("accelerometer", "start", Value::array({ "acc" }));
    EXPECT_EQ(accelerometer->updateInterval(), TGAccelerometer::kUpdateInterval);

    // Milliseconds since the epoch, taken before the readings, to bound each reading's timestamp.
    double const before = std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
    read(0.5, -0.25, -1);
    read(0, 0, 1);

    auto const results = resultsFor("acc");
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].status(), 1);
    EXPECT_TRUE(results[0].keepCallback());
    auto const& lyingFlat = results[0].message();
    // Each axis is multiplied by -9.81. So x 0.5 gives -4.905, y -0.25 gives 2.4525 and z -1 gives
    // 9.81.
    EXPECT_DOUBLE_EQ(lyingFlat["x"].asDouble(), -4.905);
    EXPECT_DOUBLE_EQ(lyingFlat["y"].asDouble(), 2.4525);
    EXPECT_DOUBLE_EQ(lyingFlat["z"].asDouble(), 9.81);
    EXPECT_TRUE(lyingFlat["timestamp"].isDouble());
    EXPECT_GE(lyingFlat["timestamp"].asDouble(), before);
    EXPECT_LT(lyingFlat["timestamp"].asDouble(), before + 60'000);
    EXPECT_DOUBLE_EQ(results[1].message()["z"].asDouble(), -9.81);
}

TEST_F(Accelerometer, ASecondStartOnlyReplacesTheCallbackId)
{
    exec("accelerometer", "start", Value::array({ "first" }));
    exec("accelerometer", "start", Value::array({ "second" }));
    read(0, 0, -1);

    EXPECT_TRUE(resultsFor("first").empty());
    EXPECT_EQ(resultsFor("second").size(), 1u);
    // The plugin stays the sensor's delegate; only the id its readings go to changes.
    EXPECT_EQ(accelerometer->delegate(), plugin<TGAccelerometer>("accelerometer"));
}

TEST_F(Accelerometer, NothingIsSentAfterStopOrAReload)
{
    exec("accelerometer", "start", Value::array({ "acc" }));
    exec("accelerometer", "stop");
    read(0, 0, -1);
    EXPECT_TRUE(resultsFor("acc").empty());
    auto const stopped = plugin<TGAccelerometer>("accelerometer");
    EXPECT_FALSE(stopped->isRunning());
    // Stopping keeps the old callback id but clears the delegate.
    EXPECT_EQ(stopped->callbackId(), "acc");
    EXPECT_FALSE(accelerometer->delegate());

    exec("accelerometer", "start", Value::array({ "again" }));
    // Reloading the page after a start also stops readings from reaching the old id.
    app.mainFrame()->loadPage("index.js");
    app.runUntilIdle();
    read(0, 0, -1);
    EXPECT_TRUE(resultsFor("again").empty());
}

TEST_F(Accelerometer, StartWithoutArgumentsDoesNothing)
{
    // Null arguments still make a successful call, but the plugin stays stopped and the sensor has
    // no delegate.
    EXPECT_TRUE(app.exec(*app.mainFrame(), "accelerometer", "start", Value()));
    EXPECT_FALSE(plugin<TGAccelerometer>("accelerometer")->isRunning());
    EXPECT_FALSE(accelerometer->delegate());
}

TEST_F(Accelerometer, StoppingOnePageLeavesTheOtherThatTookTheSensorOver)
{
    auto other = app.openFrame("");
    exec("accelerometer", "start", Value::array({ "mine" }));
    execIn(*other, "accelerometer", "start", Value::array({ "theirs" }));
    exec("accelerometer", "stop");
    read(0, 0, -1);

    // The second frame's start took the sensor over, so the main frame's stop leaves it running.
    EXPECT_EQ(resultsFor("theirs", other.get()).size(), 1u);

    closeFrame(other);
    read(0, 0, -1);
    // Closing the frame that holds the sensor clears its delegate.
    EXPECT_FALSE(accelerometer->delegate());
}

}
}
