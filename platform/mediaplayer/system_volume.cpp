/*
 * Holds the level in one function-local static that starts at 0.5. set clamps into 0..1 and
 * ignores NaN, and reset restores the start.
 */
#include "platform/mediaplayer/system_volume.h"

#include <algorithm>
#include <cmath>

namespace mediaplayer {

namespace {

constexpr float kStartLevel = 0.5f;

float& current()
{
    static float level = kStartLevel;
    return level;
}

}

float SystemVolume::level() { return current(); }

void SystemVolume::set(float level)
{
    // NaN is no level; clamping would pass it through.
    if (!std::isnan(level))
        current() = std::clamp(level, 0.0f, 1.0f);
}

void SystemVolume::reset() { current() = kStartLevel; }

}
