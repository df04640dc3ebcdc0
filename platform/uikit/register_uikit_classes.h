#pragma once

namespace uikit {

// Makes the UI classes known by name (and the foundation classes they build on), and adds
// resetUIKitSharedState to the stand-ins' resets (platform/foundation/stand_in_resets.h).
void registerUIKitClasses();

}
