/*
 * Tests a timer that runs its callback on a main loop driven by a test clock. The fixture's
 * loop.advance moves time forward and runs whatever falls due. recordFiring appends loop.now() to
 * firedAt at each firing, so counts and exact times can be checked. The tests cover one-shot and
 * repeating timers, stopping a timer by destroying, reassigning or invalidating it (also from
 * inside its own callback), and the rule that firings missed while another task held the loop are
 * not replayed one by one.
 */
#include "platform/dispatch/timer.h"

#include "tests/support/main_loop_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using dispatch::Timer;

class TimerTest : public testsupport::MainLoopFixture {
protected:
    // Loop times at which recordFiring ran, compared as exact doubles, so firings must land on the
    // scheduled multiples of the interval.
    std::vector<double> firedAt;
    // Captures this, so every timer built in a test appends to the same firedAt.
    std::function<void()> const recordFiring = [this] { firedAt.push_back(loop.now()); };
};

TEST_F(TimerTest, FiresTheRightNumberOfTimesAcrossAdvances)
{
    struct Case {
        char const* name;
        bool repeats;
        double interval;
        std::vector<double> steps;
        size_t expected;
    };
    // Worked cases: interval 1 advanced by 3.5 fires at 1, 2 and 3. Interval 1/3 over two advances
    // of 1 fires six times, and interval 2 over two advances of 2 fires twice, so a firing due
    // exactly when an advance ends runs within that advance.
    Case const cases[] = {
        { "one-shot before due", false, 1, { 0.5 }, 0 },
        { "one-shot once only", false, 1, { 1, 5 }, 1 },
        { "one-shot far away", false, 1e300, { 1e9 }, 0 },
        { "repeating in one step", true, 1, { 3.5 }, 3 },
        { "repeating in small steps", true, 0.25, { 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1 }, 4 },
        { "repeating at 1/3", true, 1.0 / 3, { 1, 1 }, 6 },
        { "repeating exactly at a firing", true, 2, { 2, 2 }, 2 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        firedAt.clear();
        // The timer lives for one iteration only, so its destruction at the end keeps its firings
        // out of the next case.
        Timer timer = c.repeats ? Timer::repeating(c.interval, recordFiring) : Timer::oneShot(c.interval, recordFiring);
        for (double step : c.steps)
            loop.advance(step);
        EXPECT_EQ(firedAt.size(), c.expected);
    }
}

TEST_F(TimerTest, RepeatingTimerFiresOnItsInterval)
{
    Timer timer = Timer::repeating(0.5, recordFiring);
    loop.advance(2);
    EXPECT_EQ(firedAt, (std::vector<double> { 0.5, 1.0, 1.5, 2.0 }));
    EXPECT_TRUE(timer.isValid());
}

TEST_F(TimerTest, OneShotIsInvalidOnceFired)
{
    Timer timer = Timer::oneShot(1, recordFiring);
    EXPECT_TRUE(timer.isValid());
    loop.advance(1);
    EXPECT_FALSE(timer.isValid());
}

TEST_F(TimerTest, DestroyingOrInvalidatingStopsIt)
{
    std::optional<Timer> destroyed = Timer::repeating(1, recordFiring);
    Timer invalidated = Timer::repeating(1, recordFiring);
    loop.advance(1);
    // Both timers fire once at time 1 before either is stopped.
    ASSERT_EQ(firedAt.size(), 2u);
    destroyed.reset();
    invalidated.invalidate();
    EXPECT_FALSE(invalidated.isValid());
    loop.advance(5);
    EXPECT_EQ(firedAt.size(), 2u);
}

TEST_F(TimerTest, AssigningReplacesTheOldTimer)
{
    Timer timer = Timer::repeating(1, recordFiring);
    // Negated times mark firings of the new one-shot; had the replaced repeating timer kept
    // running, 1 and 2 would also appear.
    timer = Timer::oneShot(3, [this] { firedAt.push_back(-loop.now()); });
    loop.advance(5);
    EXPECT_EQ(firedAt, (std::vector<double> { -3.0 }));
}

TEST_F(TimerTest, DestroyedInsideItsOwnCallback)
{
    int firings = 0;
    std::optional<Timer> timer;
    timer = Timer::repeating(1, [&] {
        ++firings;
        // Destroys the Timer while its own callback is running; the count stays at 1 over the
        // remaining four seconds of the advance.
        timer.reset();
    });
    loop.advance(5);
    EXPECT_EQ(firings, 1);
}

TEST_F(TimerTest, InvalidatedInsideItsOwnCallback)
{
    // Default-constructed first so the callback below can capture the variable it is then assigned
    // to.
    Timer timer;
    timer = Timer::repeating(1, [&] {
        recordFiring();
        if (firedAt.size() == 2)
            timer.invalidate();
    });
    loop.advance(5);
    EXPECT_EQ(firedAt, (std::vector<double> { 1.0, 2.0 }));
}

TEST_F(TimerTest, SkipsFiringsMissedWhileTheLoopWasBusy)
{
    Timer timer = Timer::repeating(1, recordFiring);
    // A task that runs long: the clock jumps past several firings while it runs; the late
    // timer fires once, then keeps to its schedule.
    loop.postDelayed(0.5, [this] { clock->advance(3); });
    // The timer is due at 1, but the task posted for 0.5 runs first and moves the clock to 3.5.
    // The timer then fires once, late, at 3.5, and after that at 4 and 5 on its original grid
    // rather than at 4.5.
    loop.advance(5);
    EXPECT_EQ(firedAt, (std::vector<double> { 3.5, 4.0, 5.0 }));
}

}
