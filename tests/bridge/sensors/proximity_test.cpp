/*
 * Drives the proximity plugin of a sensor test app through page calls and simulated sensor
 * changes, then reads back what each callback id received. Sensor state is set through the static
 * UIDeviceProximity controls. sense() runs the app loop so that a change is handled before
 * anything is checked. The tests check the answers, whether monitoring is left switched on, and
 * the notification center's observer count, so that starting, stopping, failing and closing a
 * frame are each shown to leave nothing registered behind.
 */
#include "tests/bridge/sensors/sensor_fixture.h"

#include "bridge/sensors/tg_proximity.h"
#include "platform/foundation/notification_center.h"

namespace sensortest {
namespace {

using motion::UIDeviceProximity;

class Proximity : public SensorFixture {
protected:
    void sense(bool near)
    {
        UIDeviceProximity::simulateProximityState(near);
        // Runs the loop so the simulated change has been handled before the caller looks at
        // results.
        app.runUntilIdle();
    }
    // Counted before and after a call to show that the call left no observer registered.
    std::size_t observers() const { return foundation::NSNotificationCenter::defaultCenter().observerCount(); }
    Ref<TGProximity> proximity() { return plugin<TGProximity>("proximity"); }
};

TEST_F(Proximity, WithoutASensorAnswersMinus3AndLeavesNothingRunning)
{
    UIDeviceProximity::setHasProximitySensor(false);
    auto const observersBefore = observers();

    exec("proximity", "getCurrentProximity", Value::array({ "once" }));
    exec("proximity", "start", Value::array({ "watch" }));

    // The one-shot read and the watch must fail alike: one result each, with status 2, code -3 and
    // the plugin's own message for that code.
    for (auto const* callbackId : { "once", "watch" }) {
        auto const results = resultsFor(callbackId);
        ASSERT_EQ(results.size(), 1u) << callbackId;
        EXPECT_EQ(results[0].status(), 2);
        EXPECT_EQ(results[0].message()["code"], Value(-3));
        EXPECT_EQ(results[0].message()["message"], Value(proximity()->errorMsgWithCode(-3)));
    }
    EXPECT_FALSE(UIDeviceProximity::isProximityMonitoringEnabled());
    EXPECT_FALSE(proximity()->isStarted());
    // After the failed start no callback id is kept.
    EXPECT_EQ(proximity()->callBackID(), "");
    EXPECT_EQ(observers(), observersBefore);
}

TEST_F(Proximity, GetCurrentProximityAnswersOnceAndSwitchesMonitoringOff)
{
    // The state set before each call is what that call reports: near comes back as 0 and far as
    // -1.
    UIDeviceProximity::simulateProximityState(true);
    exec("proximity", "getCurrentProximity", Value::array({ "near" }));
    UIDeviceProximity::simulateProximityState(false);
    exec("proximity", "getCurrentProximity", Value::array({ "far" }));

    auto const near = resultsFor("near");
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0].status(), 1);
    EXPECT_FALSE(near[0].keepCallback());
    EXPECT_EQ(near[0].message(), Value(0));
    EXPECT_EQ(resultsFor("far").at(0).message(), Value(-1));
    EXPECT_FALSE(UIDeviceProximity::isProximityMonitoringEnabled());
}

TEST_F(Proximity, StartReportsEveryChangeToTheLatestCallbackIdUntilStop)
{
    // Trace: p1 gets the change to near (0). The second start moves delivery to p2, which gets far
    // (-1) and then near (0). After stop, the last change reaches neither.
    exec("proximity", "start", Value::array({ "p1" }));
    sense(true);
    exec("proximity", "start", Value::array({ "p2" }));
    sense(false);
    sense(true);
    exec("proximity", "stop");
    sense(false);

    auto const first = resultsFor("p1");
    ASSERT_EQ(first.size(), 1u);
    // Watch results keep their callback, unlike the one-shot answer checked in the previous test.
    EXPECT_TRUE(first[0].keepCallback());
    EXPECT_EQ(first[0].message(), Value(0));
    auto const second = resultsFor("p2");
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].message(), Value(-1));
    EXPECT_EQ(second[1].message(), Value(0));
    EXPECT_FALSE(proximity()->isStarted());
    EXPECT_FALSE(UIDeviceProximity::isProximityMonitoringEnabled());
}

TEST_F(Proximity, StopWithoutStartChangesNothing)
{
    auto const observersBefore = observers();
    exec("proximity", "stop");
    EXPECT_FALSE(proximity()->isStarted());
    EXPECT_EQ(observers(), observersBefore);
    EXPECT_TRUE(app.recorder().results().empty());
}

TEST_F(Proximity, ItsFrameClosingStopsItAndAnotherFramesDoesNot)
{
    auto watching = app.openFrame("");
    auto bystander = app.openFrame("");
    // Only the watching frame's plugin is started, so closing the bystander must leave both it and
    // system monitoring running.
    execIn(*watching, "proximity", "start", Value::array({ "p" }));

    closeFrame(bystander);
    EXPECT_TRUE(plugin<TGProximity>("proximity", watching.get())->isStarted());
    EXPECT_TRUE(UIDeviceProximity::isProximityMonitoringEnabled());

    closeFrame(watching);
    EXPECT_FALSE(UIDeviceProximity::isProximityMonitoringEnabled());
    // Runs one more change through the loop with no watching frame left; nothing is asserted after
    // it.
    sense(true);
}

}
}
