/*
 * Checks how seconds become Ticks and how the virtual clock uses them. Conversion rounds to the
 * nearest tick and clamps negative, NaN and too-large values. Ten small steps add up exactly, and
 * the clock never moves backwards.
 */
#include "platform/dispatch/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using dispatch::Ticks;

TEST(Ticks, ConvertsSecondsRoundingAndSaturating)
{
    struct Case {
        double seconds;
        Ticks expected;
    };
    // The table shows one tick per nanosecond: 1/60 s is 16 666 666.67 ns, which rounds up to 16
    // 666 667. Negatives and NaN clamp to zero; huge values and infinity clamp to max.
    Case const cases[] = {
        { 1.5, Ticks(1'500'000'000) },
        { 1.0 / 60, Ticks(16'666'667) },
        { 0, Ticks::zero() },
        { -2, Ticks::zero() },
        { std::nan(""), Ticks::zero() },
        { 1e30, Ticks::max() },
        { std::numeric_limits<double>::infinity(), Ticks::max() },
    };
    for (auto const& c : cases)
        EXPECT_EQ(dispatch::toTicks(c.seconds), c.expected) << c.seconds;
}

TEST(VirtualClock, StepsAddUpExactly)
{
    dispatch::VirtualClock clock;
    // Ten additions of 0.1 in doubles would fall just short of 1. The clock's sum matches
    // toTicks(1.0) exactly, so its steps add as ticks.
    for (int i = 0; i < 10; ++i)
        clock.advance(0.1);
    EXPECT_EQ(clock.ticks(), dispatch::toTicks(1.0));
    EXPECT_EQ(clock.now(), 1.0);
}

TEST(VirtualClock, NeverMovesBackwards)
{
    dispatch::VirtualClock clock;
    clock.advance(2);
    // An earlier target and a negative step are both ignored, and the clock stays at 2.
    clock.advanceTo(dispatch::toTicks(1));
    clock.advance(-1);
    EXPECT_EQ(clock.now(), 2.0);
}

TEST(Clock, DeadlineFarAwaySaturates)
{
    dispatch::VirtualClock clock;
    clock.advance(5);
    // A deadline past the range of Ticks clamps to max instead of overflowing; an ordinary
    // deadline is now plus the delay.
    EXPECT_EQ(clock.deadlineAfter(1e300), Ticks::max());
    EXPECT_EQ(clock.deadlineAfter(0.25), dispatch::toTicks(5.25));
}

}
