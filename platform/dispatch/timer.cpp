/*
 * Keeps each timer's schedule in shared state that the posted task reaches through a weak pointer,
 * so the state can go while a task is still queued. Firing runs the callback and, for repeating
 * timers, posts the next slot. Slots are counted from the start time, so intervals do not drift,
 * and slots already past are skipped rather than fired late.
 */
#include "platform/dispatch/timer.h"

#include "platform/dispatch/main_loop.h"

#include <algorithm>
#include <cmath>

namespace dispatch {

namespace {

// Keeps a zero interval from spinning the loop.
constexpr double minimumRepeatInterval = 1e-4;

}

struct Timer::State {
    State(MainLoop& loop, Callback callback, double interval, bool repeats)
        : loop(loop)
        , callback(std::move(callback))
        , interval(interval)
        , repeats(repeats)
        , start(loop.clock().ticks())
    {
    }

    MainLoop& loop;
    Callback const callback;
    double const interval;
    bool const repeats;
    Ticks const start;
    // Firings scheduled so far; the next one is due at start + slot * interval.
    std::int64_t slot { 0 };
    bool valid { true };
    TaskHandle pending;

    // Multiplies rather than adds, so rounding does not build up; with start 0, an interval of
    // 0.25 s and slot 3, the result is 750 ms.
    Ticks dueOf(std::int64_t n) const { return saturatingAdd(start, toTicks(static_cast<double>(n) * interval)); }
    static void scheduleNext(std::shared_ptr<State> const&);
    static void fire(std::shared_ptr<State> const&);
};

void Timer::State::scheduleNext(std::shared_ptr<State> const& self)
{
    ++self->slot;
    Ticks const now = self->loop.clock().ticks();
    if (self->repeats && self->dueOf(self->slot) <= now) {
        // Jumps to the first slot strictly after now: with start 0, an interval of 1 s and now at
        // 3.5 s, floor(3.5)+1 gives 4, due at 4 s. The check that follows covers rounding that
        // lands a slot exactly on now.
        self->slot = static_cast<std::int64_t>(std::floor(toSeconds(now - self->start) / self->interval)) + 1;
        if (self->dueOf(self->slot) <= now)
            ++self->slot;
    }
    self->pending = self->loop.postAt(self->dueOf(self->slot), [weak = std::weak_ptr(self)] {
        if (auto state = weak.lock())
            fire(state);
    });
}

void Timer::State::fire(std::shared_ptr<State> const& self)
{
    if (!self->valid)
        return;
    // Set before the callback, so isValid() answers false inside a one-shot's callback, and an
    // invalidate() inside a repeater's callback stops the next scheduling.
    self->valid = self->repeats;
    // `self` keeps the callback alive even if the Timer is destroyed inside it.
    self->callback();
    if (self->valid)
        scheduleNext(self);
}

Timer Timer::oneShot(double seconds, Callback callback)
{
    auto state = std::make_shared<State>(MainLoop::main(), std::move(callback), seconds, false);
    State::scheduleNext(state);
    return Timer(std::move(state));
}

Timer Timer::repeating(double interval, Callback callback)
{
    auto state = std::make_shared<State>(MainLoop::main(), std::move(callback),
        std::max(interval, minimumRepeatInterval), true);
    State::scheduleNext(state);
    return Timer(std::move(state));
}

Timer::Timer(std::shared_ptr<State> state)
    : m_state(std::move(state))
{
}

Timer& Timer::operator=(Timer&& other) noexcept
{
    if (this != &other) {
        invalidate();
        m_state = std::move(other.m_state);
    }
    return *this;
}

Timer::~Timer()
{
    invalidate();
}

void Timer::invalidate()
{
    if (!m_state)
        return;
    m_state->valid = false;
    m_state->pending.cancel();
}

bool Timer::isValid() const
{
    return m_state && m_state->valid;
}

double Timer::interval() const
{
    return m_state ? m_state->interval : 0;
}

}
