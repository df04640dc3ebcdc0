#pragma once

// The "rooms" section of the manifest's device entry (app_device_entry.h): the real-time room
// the simulated user joins, times in seconds after the local user's enterRoom: succeeds:
//   "rooms": {"peers": [{"userId": "peer-b", "enter": 1,
//       "publish": {"camera": 1.5, "microphone": 1.5}, "unpublish": {"camera": 6},
//       "messages": [{"at": 2.5, "cmdId": 7, "data": "text", "reliable": true, "ordered": true}],
//       "leave": 7}],
//     "statisticsEvery": 1, "musicSeconds": 6}
// Every key is optional but a peer's "userId"; "enter" defaults to 0, a message's "reliable"
// and "ordered" to true, "statisticsEvery" to 2. An unknown key or a bad value fails the
// entry with a message naming it. Plain values.

#include "platform/device/device_rooms.h"
#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

namespace runtime {

foundation::ErrorOr<foundation::DeviceRooms> parseDeviceRooms(foundation::Value const& section);

}
