#pragma once

// The device's output volume, 0 to 1 (0.5 at start). Only the system's volume views change it;
// apps read it.
//
// Test face: set() stands for the hardware buttons, reset() for a fresh process.
// Threading: main thread only.

namespace mediaplayer {

class SystemVolume {
public:
    SystemVolume() = delete;

    static float level();
    // Clamped to 0..1.
    static void set(float level);
    static void reset();
};

}
