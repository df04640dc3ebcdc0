#pragma once

// How a frame shows, hides or closes: an animation type ("none", "auto", "slide-in-right",
// "pop-in", "fade-in", "zoom-out", ... as scripts name them) and a duration in seconds. The
// stand-in does not move pixels: the frame takes its end state at once and the end callback
// runs once the duration has passed on the main loop's clock (at the earliest on the next turn).

#include <functional>
#include <string>

struct TMBFrameAnimation {
    // Empty counts as "auto".
    std::string type;
    double duration { 0 };

    // "none" (or a duration of zero or less) ends on the next turn.
    bool isInstant() const { return type == "none" || duration <= 0; }
};

// Called at the end with true, or with false when a later call took the frame over first.
using TMBFrameAnimationEnd = std::function<void(bool finished)>;
