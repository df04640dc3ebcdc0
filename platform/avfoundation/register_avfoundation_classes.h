#pragma once

namespace avfoundation {

// The AVFoundation stand-in's classes, by name; adds its resets (the audio session, the
// microphone's source) to the stand-ins' (platform/foundation/stand_in_resets.h).
void registerAVFoundationClasses();

}
