#pragma once

namespace adsupport {

void registerAdSupportClasses();
// Test face: the identifier and the tracking permission as a fresh device has them.
void resetAdSupportState();

}
