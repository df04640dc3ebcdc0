#pragma once

// The music record a page asks for, from its dictionary: "id" (32-bit), "loopCount",
// "publish" (boolean), "isShortFile" (boolean), "startTimeMS" and "endTimeMS", each taken only
// when it is a number (a boolean counts), and "path" only when it is text; anything else keeps
// the record's default. Plain values.

#include "platform/foundation/value.h"
#include "platform/roomsdk/room_records.h"

namespace rooms {

roomsdk::RoomMusicParam musicParamFrom(foundation::Value::Dictionary const& options);

}
