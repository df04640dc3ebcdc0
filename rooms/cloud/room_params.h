#pragma once

// The SDK's parameter records read from script dictionaries. A key is taken only when its value
// has the right type; any other key keeps the record's default. Pure functions.

#include "platform/foundation/value.h"
#include "platform/roomsdk/room_records.h"

#include <cstdint>
#include <optional>

namespace rooms {

// A number that is a whole value from 0 to 2^32 - 1; anything else (a fraction, a negative or
// larger number, text) is none, so an id never wraps into another app's or room's.
std::optional<std::uint32_t> unsigned32From(foundation::Value const&);

// "sdkAppId", "userId", "userSig" and "roomId" as enterRoom: checked them; the optional keys
// only when they are text ("role": a number).
roomsdk::RoomEnterParams enterParamsFrom(foundation::Value const& dictionary, std::uint32_t sdkAppId, std::uint32_t roomId);
// "videoResolution", "videoResolutionMode", "videoFps", "videoBitrate", "minVideoBitrate",
// "enableAdjustRes", each only when a number.
roomsdk::RoomVideoEncParam encoderParamFrom(foundation::Value const& dictionary);
// "rotation", "fillMode", "mirrorType", each only when a number.
roomsdk::RoomRenderParams renderParamsFrom(foundation::Value const& dictionary);
// The small stream's "enable": a number's truth, or text "true" / "yes" in any case, or "1".
bool enableFlagFrom(foundation::Value const&);

}
