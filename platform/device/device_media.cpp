#include "platform/device/device_media.h"

#include <mutex>

namespace foundation {

namespace {

std::mutex g_mediaMutex;

DeviceMedia& media()
{
    static DeviceMedia held;
    return held;
}

}

DeviceMedia DeviceMedia::current()
{
    std::lock_guard guard(g_mediaMutex);
    return media();
}

void DeviceMedia::set(DeviceMedia value)
{
    std::lock_guard guard(g_mediaMutex);
    media() = std::move(value);
}

void DeviceMedia::reset() { set({}); }

}
