#pragma once

namespace uikit {

// Test face: forgets every process-wide UI object and setting (the shared application, the
// main screen, the current device, tracking permission, the advertising identifier), so
// that each test starts as a freshly launched process. Call it while no UI work is queued.
void resetUIKitSharedState();

}
