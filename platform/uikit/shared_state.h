#pragma once

namespace uikit {

// Test face: puts UIKit's process-wide state back as a freshly launched process has it: the
// first responder resigns, and the shared application, the main screen, the current device,
// the record of view animations, the accessibility posts and the visible legacy modal views
// are forgotten. Call it while no UI work is queued.
void resetUIKitSharedState();

}
