/*
 * Checks how the shared accelerometer delivers simulated readings. Each reading goes to the
 * delegate with the sender and the x, y and z given, and the timestamps step by the update
 * interval. The delegate is held weakly, and nothing is sent once it is cleared.
 * RecordingAccelerometerDelegate keeps the sender and every reading it receives.
 */
#include "platform/motion/ui_acceleration.h"
#include "platform/motion/register_motion_classes.h"
#include "platform/motion/ui_accelerometer.h"
#include "platform/objc/class_builder.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingAccelerometerDelegate : public NSObject {
    OBJC_CLASS(RecordingAccelerometerDelegate, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<RecordingAccelerometerDelegate>& b)
    {
        b.conformsTo(motion::accelerometerDelegateProtocol());
        // Maps accelerometer:didAccelerate: messages to didAccelerate, which is how readings reach
        // this object.
        b.method("accelerometer:didAccelerate:", &RecordingAccelerometerDelegate::didAccelerate);
    }
    void didAccelerate(Ref<motion::UIAccelerometer> accelerometer, Ref<motion::UIAcceleration> reading)
    {
        from = accelerometer;
        readings.push_back(reading);
    }

    Ref<motion::UIAccelerometer> from;
    std::vector<Ref<motion::UIAcceleration>> readings;
};

}

OBJC_DEFINE_CLASS(RecordingAccelerometerDelegate)

namespace {

class Accelerometer : public testsupport::FreshProcessFixture {
protected:
    Accelerometer() { motion::registerMotionClasses(); }

    Ref<motion::UIAccelerometer> accelerometer = motion::UIAccelerometer::sharedAccelerometer();
};

TEST_F(Accelerometer, ReportsEachReadingToItsDelegateWithTheDevicesClock)
{
    auto delegate = objc::make<RecordingAccelerometerDelegate>();
    // The interval set here is what the two timestamps below must differ by.
    accelerometer->setUpdateInterval(0.04);
    accelerometer->setDelegate(delegate);

    accelerometer->simulateAcceleration(0.5, -0.25, -1);
    accelerometer->simulateAcceleration(0, 0, 1);

    ASSERT_EQ(delegate->readings.size(), 2u);
    EXPECT_EQ(delegate->from, accelerometer);
    EXPECT_EQ(delegate->readings[0]->x(), 0.5);
    EXPECT_EQ(delegate->readings[0]->y(), -0.25);
    EXPECT_EQ(delegate->readings[0]->z(), -1);
    // The timestamps differ by exactly the update interval set above, not by the time that
    // actually passed between the calls.
    EXPECT_DOUBLE_EQ(delegate->readings[1]->timestamp() - delegate->readings[0]->timestamp(), 0.04);
}

TEST_F(Accelerometer, HoldsItsDelegateWeaklyAndSendsNothingWithoutOne)
{
    auto delegate = objc::make<RecordingAccelerometerDelegate>();
    accelerometer->setDelegate(delegate);
    // With the delegate cleared, the reading below reaches nobody.
    accelerometer->setDelegate(nullptr);
    accelerometer->simulateAcceleration(1, 1, 1);
    EXPECT_TRUE(delegate->readings.empty());

    accelerometer->setDelegate(delegate);
    // Once the test's only strong reference is dropped, the accelerometer reports no delegate, and
    // the reading that follows has no one to go to.
    delegate = nullptr;
    EXPECT_FALSE(accelerometer->delegate());
    accelerometer->simulateAcceleration(1, 1, 1);
}

}
