/*
 * Records calls that set the beauty style and level in RoomCallLog and changes nothing else. The
 * float level is widened to double so it can be stored as a plain value.
 */
#include "platform/roomsdk/room_beauty_manager.h"

#include "platform/objc/class_builder.h"
#include "platform/roomsdk/room_call_log.h"

namespace roomsdk {

OBJC_DEFINE_CLASS(RoomBeautyManager)

void RoomBeautyManager::defineMethods(objc::ClassBuilder<RoomBeautyManager>& b)
{
    b.method("setBeautyStyle:", &RoomBeautyManager::setBeautyStyle);
    b.method("setBeautyLevel:", &RoomBeautyManager::setBeautyLevel);
}

void RoomBeautyManager::setBeautyStyle(std::int64_t style) { RoomCallLog::record("setBeautyStyle:", { style }); }

void RoomBeautyManager::setBeautyLevel(float level) { RoomCallLog::record("setBeautyLevel:", { static_cast<double>(level) }); }

}
