/*
 * Carries out the orientation request behind the class method. An interface orientation within
 * range is recorded in a process-wide atomic for the test face, handed to the device, and then
 * given to the application's simulated rotation. A value outside the range is ignored and is not
 * recorded.
 */
#include "runtime/device/jt_device.h"

#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_device.h"

#include <atomic>

OBJC_DEFINE_CLASS(JTDevice)

namespace {

std::atomic<long> g_lastRequested { 0 };

}

void JTDevice::defineMethods(objc::ClassBuilder<JTDevice>& b)
{
    b.classMethod("setDeviceInterfaceOrientation:", &JTDevice::setDeviceInterfaceOrientation);
}

void JTDevice::setDeviceInterfaceOrientation(long orientation)
{
    // Anything outside Portrait to LandscapeLeft returns before it is recorded, so
    // lastRequestedOrientation keeps the previous request.
    if (orientation < uikit::UIInterfaceOrientationPortrait || orientation > uikit::UIInterfaceOrientationLandscapeLeft)
        return;
    g_lastRequested = orientation;
    // The upright device orientations share the interface's numbers.
    uikit::UIDevice::setOrientation(orientation);
    // The device is set first, and the application's rotation follows it.
    uikit::UIApplication::sharedApplication()->simulateRotation(orientation);
}

// Reads 0 until a request in range arrives; resetRequests stores 0 again.
long JTDevice::lastRequestedOrientation() { return g_lastRequested; }

void JTDevice::resetRequests() { g_lastRequested = 0; }
