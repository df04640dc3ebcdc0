/*
 * Answers version checks: the runtime's OS info decides the legacy status bar, and UIDevice's
 * version string gives the major number.
 */
#include "app/system_version.h"

#include "platform/uikit/ui_device.h"
#include "runtime/device/jt_device_os_info.h"

#include <cstdlib>

namespace app {

bool isLegacyStatusBarSystem() { return JTDeviceOSInfo::systemVersion() < 2; }

bool systemVersionAtLeast(int major)
{
    // "16.4.1" reads as 16; text without a leading number as 0.
    auto const version = uikit::UIDevice::currentDevice()->systemVersion();
    return std::atoi(version.c_str()) >= major;
}

}
