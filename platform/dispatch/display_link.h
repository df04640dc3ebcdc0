#pragma once

// A frame tick on the main loop: calls back at the preferred rate with the frame's timestamp (the
// loop clock's now() in seconds). Runs from construction unless paused. Main thread only; it may
// be destroyed, paused or re-rated inside its own callback.

#include "platform/dispatch/timer.h"

#include <functional>
#include <memory>

namespace dispatch {

class DisplayLink {
public:
    using Callback = std::function<void(double timestamp)>;
    static constexpr int defaultFramesPerSecond = 60;

    // A rate of zero or less means the default rate.
    explicit DisplayLink(Callback, int preferredFramesPerSecond = defaultFramesPerSecond);

    int preferredFramesPerSecond() const { return m_framesPerSecond; }
    // Restarts the frame sequence from now.
    void setPreferredFramesPerSecond(int);

    bool isPaused() const { return m_paused; }
    // Resuming starts a new frame sequence one frame from now.
    void setPaused(bool);

private:
    void restart();

    // Shared with the running timer, so a callback outlives a link destroyed inside it.
    std::shared_ptr<Callback> m_callback;
    int m_framesPerSecond;
    bool m_paused { false };
    Timer m_timer;
};

}
