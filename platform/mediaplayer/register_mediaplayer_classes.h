#pragma once

namespace mediaplayer {

// The MediaPlayer stand-in's classes, by name.
void registerMediaPlayerClasses();

}
