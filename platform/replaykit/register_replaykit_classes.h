#pragma once

namespace replaykit {

// The classes by name; adds the picker's reset to the stand-ins' resets
// (platform/foundation/stand_in_resets.h).
void registerReplayKitClasses();

}
