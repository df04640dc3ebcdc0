#pragma once

namespace roomsdk {

// The rooms SDK stand-in's classes by name; adds its reset (the shared cloud object and the
// call log as a fresh process has them) to the stand-ins' resets
// (platform/foundation/stand_in_resets.h).
void registerRoomSdkClasses();

}
