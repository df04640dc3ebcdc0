/*
 * Tests a display link driven by the main loop's virtual clock. The callback fires at the
 * preferred rate with timestamps on frame boundaries, and a zero or negative rate gives 60 per
 * second. A paused link stays silent and restarts its frame grid when resumed. A new rate applies
 * at once, and the link survives being destroyed inside its own callback.
 */
#include "platform/dispatch/display_link.h"

#include "tests/support/main_loop_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

using dispatch::DisplayLink;

class DisplayLinkTest : public testsupport::MainLoopFixture {
protected:
    std::vector<double> ticks;
    // Every link in these tests reports through this callback into the ticks vector.
    DisplayLink::Callback const recordTick = [this](double timestamp) { ticks.push_back(timestamp); };
};

TEST_F(DisplayLinkTest, TicksAtThePreferredRate)
{
    struct Case {
        int preferred;
        size_t perSecond;
    };
    // Zero and negative preferred rates both give 60 ticks per second.
    Case const cases[] = { { 60, 60 }, { 30, 30 }, { 24, 24 }, { 0, 60 }, { -5, 60 } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.preferred);
        ticks.clear();
        DisplayLink link(recordTick, c.preferred);
        double const start = loop.now();
        loop.advance(1);
        ASSERT_EQ(ticks.size(), c.perSecond);
        double const frame = 1.0 / c.perSecond;
        for (size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], start + (i + 1) * frame, 1e-9);
    }
}

TEST_F(DisplayLinkTest, PausedLinkDoesNotTickAndResumesFromNow)
{
    // At 10 per second the ticks come at 0.1 and 0.2.
    DisplayLink link(recordTick, 10);
    loop.advance(0.2);
    ASSERT_EQ(ticks.size(), 2u);
    link.setPaused(true);
    EXPECT_TRUE(link.isPaused());
    loop.advance(1);
    EXPECT_EQ(ticks.size(), 2u);
    // Paused from 0.2 until 1.25. On resuming, the next tick falls one frame later at 1.35, not on
    // the old grid at 1.3.
    loop.advance(0.05);
    link.setPaused(false);
    loop.advance(0.1);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_NEAR(ticks.back(), 1.35, 1e-9);
}

TEST_F(DisplayLinkTest, ChangingTheRateTakesEffectAtOnce)
{
    DisplayLink link(recordTick, 10);
    loop.advance(1);
    link.setPreferredFramesPerSecond(20);
    EXPECT_EQ(link.preferredFramesPerSecond(), 20);
    loop.advance(1);
    // Ten ticks in the first second at 10 per second, plus twenty in the next at 20, make 30.
    EXPECT_EQ(ticks.size(), 30u);
}

TEST_F(DisplayLinkTest, DestroyedInsideItsOwnCallback)
{
    std::optional<DisplayLink> link;
    link.emplace([&](double timestamp) {
        ticks.push_back(timestamp);
        // Resetting the optional destroys the link while its callback runs. No further tick
        // follows in the rest of the second.
        link.reset();
    });
    loop.advance(1);
    EXPECT_EQ(ticks.size(), 1u);
}

}
