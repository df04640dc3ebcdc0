#pragma once

namespace adsupport {

// The classes by name; adds resetAdSupportState to the stand-ins' resets
// (platform/foundation/stand_in_resets.h).
void registerAdSupportClasses();
// Test face: the identifier and the tracking permission as a fresh device has them.
void resetAdSupportState();

}
