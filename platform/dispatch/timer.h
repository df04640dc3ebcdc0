#pragma once

// One-shot and repeating timers on the main loop. A Timer is owned by whoever uses it; the loop
// holds it only weakly, so destroying or invalidating it stops it, also from inside its own
// callback. Create, use and destroy timers on the main thread, before the loop goes away.
//
// A repeating timer fires at start + n * interval; when the loop falls behind it skips the
// firings it missed instead of bunching them up.

#include "platform/dispatch/clock.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace dispatch {

class MainLoop;

class Timer {
public:
    using Callback = std::function<void()>;

    // Start on MainLoop::main(); the first firing is `interval` seconds from now.
    static Timer oneShot(double seconds, Callback);
    static Timer repeating(double interval, Callback);

    Timer() = default;
    Timer(Timer&&) noexcept = default;
    // Invalidates the timer this one held before.
    Timer& operator=(Timer&&) noexcept;
    ~Timer();

    void invalidate();
    // False once invalidated, once a one-shot timer fired, and for an empty timer.
    bool isValid() const;
    double interval() const;

private:
    struct State;
    explicit Timer(std::shared_ptr<State>);

    std::shared_ptr<State> m_state;
};

}
