#pragma once

namespace mediaplayer {

// The MediaPlayer stand-in's classes, by name; adds the resets of its shared centers to the
// stand-ins' (platform/foundation/stand_in_resets.h).
void registerMediaPlayerClasses();

}
