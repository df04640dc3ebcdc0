/*
 * Keeps the two device facts in process-wide atomics that start at the class defaults. The getters
 * load them, the test setters store them, and reset stores the defaults again.
 */
#include "runtime/device/jt_device_os_info.h"

#include <atomic>

namespace {

std::atomic<int> g_systemVersion { JTDeviceOSInfo::kDefaultSystemVersion };
std::atomic<bool> g_isIPhoneX { JTDeviceOSInfo::kDefaultIsIPhoneX };

}

int JTDeviceOSInfo::systemVersion()
{
    return g_systemVersion.load();
}

bool JTDeviceOSInfo::qn_isIPhoneX()
{
    return g_isIPhoneX.load();
}

void JTDeviceOSInfo::setSystemVersion(int code)
{
    g_systemVersion.store(code);
}

void JTDeviceOSInfo::setIsIPhoneX(bool isIPhoneX)
{
    g_isIPhoneX.store(isIPhoneX);
}

void JTDeviceOSInfo::reset()
{
    setSystemVersion(kDefaultSystemVersion);
    setIsIPhoneX(kDefaultIsIPhoneX);
}
