/*
 * Checks proximity change notifications: they are posted only while monitoring is on and only when
 * the state actually changes, and monitoring cannot be turned on without a sensor. The fixture
 * counts each UIDeviceProximityStateDidChangeNotification from the default center and stops
 * observing when it is destroyed, so later posts do not reach a finished fixture.
 */
#include "platform/motion/ui_device_proximity.h"

#include "platform/foundation/notification_center.h"
#include "platform/motion/register_motion_classes.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

namespace {

using motion::UIDeviceProximity;

class Proximity : public testsupport::FreshProcessFixture {
protected:
    Proximity()
    {
        motion::registerMotionClasses();
        foundation::NSNotificationCenter::defaultCenter().addObserver(this, motion::UIDeviceProximityStateDidChangeNotification,
            nullptr, [this](auto const&) { ++changes; });
    }
    ~Proximity() override { foundation::NSNotificationCenter::defaultCenter().removeObserver(this); }

    int changes { 0 };
};

TEST_F(Proximity, ReportsChangesOnlyWhileMonitoring)
{
    UIDeviceProximity::simulateProximityState(true);
    EXPECT_EQ(changes, 0);
    // While monitoring is off, proximityState reads false even though the simulated state is true.
    EXPECT_FALSE(UIDeviceProximity::proximityState());

    UIDeviceProximity::setProximityMonitoringEnabled(true);
    ASSERT_TRUE(UIDeviceProximity::isProximityMonitoringEnabled());
    // Turning monitoring on exposes the stored state without posting a change.
    EXPECT_TRUE(UIDeviceProximity::proximityState());
    UIDeviceProximity::simulateProximityState(false);
    UIDeviceProximity::simulateProximityState(false);
    UIDeviceProximity::simulateProximityState(true);
    // true to false counts once, the repeated false not at all, and back to true once: 2.
    EXPECT_EQ(changes, 2);

    UIDeviceProximity::setProximityMonitoringEnabled(false);
    UIDeviceProximity::simulateProximityState(false);
    EXPECT_EQ(changes, 2);
}

TEST_F(Proximity, MonitoringDoesNotTakeWithoutTheSensor)
{
    UIDeviceProximity::setHasProximitySensor(false);
    UIDeviceProximity::setProximityMonitoringEnabled(true);
    // Without a sensor the request to monitor is ignored, so no changes are posted either.
    EXPECT_FALSE(UIDeviceProximity::isProximityMonitoringEnabled());
    UIDeviceProximity::simulateProximityState(true);
    EXPECT_EQ(changes, 0);
}

}
