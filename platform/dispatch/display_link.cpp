/*
 * Drives a repeating main-loop timer at 1/rate seconds and hands each firing the loop's current
 * time. Re-rating or resuming replaces the timer with a new one started from now. Timer's move
 * assignment invalidates the old timer, so the earlier sequence stops.
 */
#include "platform/dispatch/display_link.h"

#include "platform/dispatch/main_loop.h"

namespace dispatch {

namespace {

int effectiveRate(int framesPerSecond)
{
    return framesPerSecond > 0 ? framesPerSecond : DisplayLink::defaultFramesPerSecond;
}

}

DisplayLink::DisplayLink(Callback callback, int preferredFramesPerSecond)
    : m_callback(std::make_shared<Callback>(std::move(callback)))
    , m_framesPerSecond(effectiveRate(preferredFramesPerSecond))
{
    restart();
}

void DisplayLink::setPreferredFramesPerSecond(int framesPerSecond)
{
    m_framesPerSecond = effectiveRate(framesPerSecond);
    if (!m_paused)
        restart();
}

void DisplayLink::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (paused)
        m_timer.invalidate();
    else
        restart();
}

void DisplayLink::restart()
{
    // Captures the shared callback, not this.
    m_timer = Timer::repeating(1.0 / m_framesPerSecond, [callback = m_callback, &loop = MainLoop::main()] {
        (*callback)(loop.now());
    });
}

}
