#pragma once

// The rooms SDK's beauty manager: the style and level of the local picture's smoothing.
// Calls are recorded (room_call_log.h). Threading: any thread.

#include "platform/objc/object.h"

#include <cstdint>

namespace roomsdk {

class RoomBeautyManager : public NSObject {
    OBJC_CLASS(RoomBeautyManager, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<RoomBeautyManager>&);
    RoomBeautyManager() = default;

    void setBeautyStyle(std::int64_t style);
    void setBeautyLevel(float level);
};

}
