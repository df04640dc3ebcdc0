/*
 * Registers the device manager's two selectors and keeps the camera choice: switchCamera: logs the
 * call, stores the choice in an atomic flag that isFrontCamera reads, and returns 0 in every case.
 */
#include "platform/roomsdk/room_device_manager.h"

#include "platform/objc/class_builder.h"
#include "platform/roomsdk/room_call_log.h"

namespace roomsdk {

OBJC_DEFINE_CLASS(RoomDeviceManager)

void RoomDeviceManager::defineMethods(objc::ClassBuilder<RoomDeviceManager>& b)
{
    b.method("switchCamera:", &RoomDeviceManager::switchCamera);
    b.method("isFrontCamera", &RoomDeviceManager::isFrontCamera);
}

std::int64_t RoomDeviceManager::switchCamera(bool frontCamera)
{
    RoomCallLog::record("switchCamera:", { frontCamera });
    m_front = frontCamera;
    return 0;
}

}
