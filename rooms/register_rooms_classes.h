#pragma once

namespace rooms {

// The rooms library's classes by name (the view store, the view components, the music module,
// the broadcast launcher) and those of the SDK and ReplayKit stand-ins below them; adds the
// view store's reset to the stand-ins' resets (platform/foundation/stand_in_resets.h).
void registerRoomsClasses();

}
