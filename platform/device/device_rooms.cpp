/*
 * Keeps one process-wide DeviceRooms behind a mutex; current returns a copy, set replaces the
 * whole value, and reset restores the defaults.
 */
#include "platform/device/device_rooms.h"

#include <mutex>

namespace foundation {

namespace {

std::mutex g_roomsMutex;

DeviceRooms& rooms()
{
    static DeviceRooms held;
    return held;
}

}

DeviceRooms DeviceRooms::current()
{
    std::lock_guard guard(g_roomsMutex);
    return rooms();
}

void DeviceRooms::set(DeviceRooms value)
{
    std::lock_guard guard(g_roomsMutex);
    rooms() = std::move(value);
}

void DeviceRooms::reset() { set({}); }

}
