#pragma once

// The rooms SDK's device manager: which camera the local stream uses. Calls are recorded
// (room_call_log.h). Threading: any thread.

#include "platform/objc/object.h"

#include <atomic>

namespace roomsdk {

class RoomDeviceManager : public NSObject {
    OBJC_CLASS(RoomDeviceManager, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<RoomDeviceManager>&);
    RoomDeviceManager() = default;

    // "switchCamera:"; 0 is success.
    std::int64_t switchCamera(bool frontCamera);
    bool isFrontCamera() const { return m_front; }

private:
    std::atomic<bool> m_front { true };
};

}
