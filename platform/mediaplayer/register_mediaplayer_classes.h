#pragma once

namespace mediaplayer {

// The MediaPlayer stand-in's classes, by name, with the UIKit classes its views build on; adds
// the resets of its shared centers and of the system volume to the stand-ins'
// (platform/foundation/stand_in_resets.h).
void registerMediaPlayerClasses();

}
