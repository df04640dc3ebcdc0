/*
 * Tests H5UIDirectionGestureRecognizer by feeding it pan states through move and recording each
 * report its target gets. PanLog is the target: its panned: method reads the recognizer's
 * direction and delta on each call. DirectionTest attaches the recognizer to a 320 by 180 view.
 * panThrough sends Began and then Changed moves at the start offset by each translation, and end
 * sends Ended. The tests cover the five-point decision, the deltas before and after it, the last
 * point carried between pans, cancellation, targets that cannot be called and the weakly held
 * target.
 */
#include "media/playback/player_views/h5_ui_direction_gesture_recognizer.h"
#include "platform/objc/class_builder.h"
#include "platform/uikit/ui_view.h"
#include "tests/media/playback/player_views/player_views_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace uikit;

namespace {

class PanLog : public NSObject {
    OBJC_CLASS(PanLog, NSObject)
public:
    // One call's record: the direction and delta read when panned: ran.
    struct Report {
        NSUInteger direction;
        CGPoint delta;
    };

    // Registers panned: with the runtime so that initWithTarget(log, "panned:") can reach it.
    static void defineMethods(objc::ClassBuilder<PanLog>& b) { b.method("panned:", &PanLog::panned); }

    PanLog() = default;

    void panned(Ref<NSObject> sender)
    {
        // The sender must be the recognizer; a failed ASSERT returns from this void method without
        // recording.
        auto* recognizer = dynamic_cast<H5UIDirectionGestureRecognizer*>(sender.get());
        ASSERT_NE(recognizer, nullptr);
        reports.push_back({ recognizer->direction(), recognizer->delta() });
    }

    std::vector<Report> reports;
};

}

OBJC_DEFINE_CLASS(PanLog)

namespace {

using Direction = H5UIDirectionGestureRecognizer::Direction;

class DirectionTest : public playerviewstest::PlayerViewsFixture {
protected:
    DirectionTest() { view->addGestureRecognizer(recognizer); }

    // A pan from `start` through the given translations, without its end.
    void panThrough(CGPoint start, std::vector<CGPoint> const& translations)
    {
        recognizer->move(UIGestureRecognizerStateBegan, start, { 0, 0 });
        for (CGPoint t : translations)
            recognizer->move(UIGestureRecognizerStateChanged, { start.x + t.x, start.y + t.y }, t);
    }

    void end(CGPoint location, CGPoint translation)
    {
        recognizer->move(UIGestureRecognizerStateEnded, location, translation);
    }

    Ref<UIView> view = objc::make<UIView>(CGRect { { 0, 0 }, { 320, 180 } });
    Ref<PanLog> log = objc::make<PanLog>();
    Ref<H5UIDirectionGestureRecognizer> recognizer
        = objc::make<H5UIDirectionGestureRecognizer>()->initWithTarget(log, "panned:");
};

TEST_F(DirectionTest, TheFirstMoveBeyondFivePointsDecidesTheDirection)
{
    // The first move with x or y beyond 5 in absolute value decides: the larger one wins and a tie
    // goes vertical ({6,6} Down, {-6,-6} Up). Exactly 5 stays undecided, and a later turn such as
    // {7,40} after {7,0} keeps the first decision.
    struct Case {
        char const* name;
        std::vector<CGPoint> translations;
        NSUInteger expected;
    } const cases[] = {
        { "4 points every way", { { 4, 0 }, { -4, 0 }, { 0, 4 }, { 0, -4 }, { 4, 4 }, { -4, -4 } }, Direction::DirectionUndecided },
        { "exactly 5 points", { { 5, 5 }, { -5, 0 } }, Direction::DirectionUndecided },
        { "6 right and 6 down", { { 6, 6 } }, Direction::DirectionDown },
        { "right", { { 6, 2 } }, Direction::DirectionRight },
        { "left", { { -6, 5.9 } }, Direction::DirectionLeft },
        { "up", { { 3, -8 } }, Direction::DirectionUp },
        { "down after small moves", { { 1, 1 }, { 2, 6 } }, Direction::DirectionDown },
        { "kept when the finger turns", { { 7, 0 }, { 7, 40 } }, Direction::DirectionRight },
        { "left as much as up counts as up", { { -6, -6 } }, Direction::DirectionUp },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        panThrough({ 100, 100 }, c.translations);
        EXPECT_EQ(recognizer->direction(), c.expected);
        bool const horizontal = c.expected == Direction::DirectionRight || c.expected == Direction::DirectionLeft;
        bool const vertical = c.expected == Direction::DirectionUp || c.expected == Direction::DirectionDown;
        EXPECT_EQ(recognizer->isHorizontal(), horizontal);
        EXPECT_EQ(recognizer->isVertical(), vertical);
        // Ending resets the direction and both flags, so each case starts fresh on the same
        // recognizer.
        end({ 100, 100 }, { 0, 0 });
        EXPECT_EQ(recognizer->direction(), Direction::DirectionUndecided);
        EXPECT_FALSE(recognizer->isHorizontal());
        EXPECT_FALSE(recognizer->isVertical());
    }
}

TEST_F(DirectionTest, ReportsStepByStepWithAZeroDeltaAtTheDecision)
{
    recognizer->move(UIGestureRecognizerStateBegan, { 100, 100 }, { 0, 0 });
    EXPECT_EQ(recognizer->beginPressPoint(), (CGPoint { 100, 100 }));
    recognizer->move(UIGestureRecognizerStateChanged, { 103, 100 }, { 3, 0 });
    recognizer->move(UIGestureRecognizerStateChanged, { 110, 101 }, { 10, 1 });
    recognizer->move(UIGestureRecognizerStateChanged, { 114, 103 }, { 14, 3 });
    recognizer->move(UIGestureRecognizerStateEnded, { 120, 103 }, { 20, 3 });

    ASSERT_EQ(log->reports.size(), 5u);
    // Before the decision the deltas run from the last point of an earlier pan (none: the origin).
    EXPECT_EQ(log->reports[0].direction, Direction::DirectionUndecided);
    EXPECT_EQ(log->reports[1].direction, Direction::DirectionUndecided);
    EXPECT_EQ(log->reports[1].delta, (CGPoint { 103, 100 }));
    // At translation {10,1}, x passes 5, so Right is decided with a zero delta.
    EXPECT_EQ(log->reports[2].direction, Direction::DirectionRight);
    EXPECT_EQ(log->reports[2].delta, (CGPoint { 0, 0 }));
    // After the decision, deltas run between locations: {114−110, 103−101} = {4,2}, then {120−114,
    // 103−103} = {6,0}.
    EXPECT_EQ(log->reports[3].delta, (CGPoint { 4, 2 }));
    EXPECT_EQ(log->reports[4].direction, Direction::DirectionRight);
    EXPECT_EQ(log->reports[4].delta, (CGPoint { 6, 0 }));
    EXPECT_EQ(recognizer->direction(), Direction::DirectionUndecided);
}

TEST_F(DirectionTest, ThePreviousPansLastPointCarriesOver)
{
    panThrough({ 100, 100 }, { { 0, 10 } });
    end({ 100, 120 }, { 0, 20 });
    log->reports.clear();

    recognizer->move(UIGestureRecognizerStateBegan, { 50, 50 }, { 0, 0 });
    recognizer->move(UIGestureRecognizerStateChanged, { 52, 50 }, { 2, 0 });
    ASSERT_EQ(log->reports.size(), 2u);
    EXPECT_EQ(log->reports[1].direction, Direction::DirectionUndecided);
    // The previous pan ended at {100,120}, so the undecided move to {52,50} gives {52−100, 50−120}
    // = {-48,-70}.
    EXPECT_EQ(log->reports[1].delta, (CGPoint { -48, -70 }));
    EXPECT_EQ(recognizer->lastMovePoint(), (CGPoint { 52, 50 }));
}

TEST_F(DirectionTest, ACancelledPanReportsAndForgetsItsDirection)
{
    panThrough({ 0, 0 }, { { 0, -9 } });
    recognizer->move(UIGestureRecognizerStateCancelled, { 0, -12 }, { 0, -12 });
    ASSERT_EQ(log->reports.size(), 3u);
    EXPECT_EQ(log->reports[2].direction, Direction::DirectionUp);
    // Up was decided at −9; the cancel at −12 reports the delta {0,−3} and then clears the
    // direction.
    EXPECT_EQ(log->reports[2].delta, (CGPoint { 0, -3 }));
    EXPECT_EQ(recognizer->direction(), Direction::DirectionUndecided);
}

TEST_F(DirectionTest, TargetsThatCannotHearAreSkipped)
{
    struct Case {
        char const* name;
        Ref<NSObject> target;
        objc::Sel action;
    } const cases[] = {
        { "no action", log, objc::Sel() },
        { "an action the target lacks", log, "missing:" },
        { "no target", nullptr, "panned:" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto other = objc::make<H5UIDirectionGestureRecognizer>()->initWithTarget(c.target, c.action);
        view->addGestureRecognizer(other);
        other->move(UIGestureRecognizerStateBegan, { 1, 1 }, { 0, 0 });
        other->move(UIGestureRecognizerStateChanged, { 1, 20 }, { 0, 19 });
        // The direction is still decided with no usable target, and the log stays empty.
        EXPECT_EQ(other->direction(), Direction::DirectionDown);
        EXPECT_TRUE(log->reports.empty());
    }
}

TEST_F(DirectionTest, TheTargetIsHeldWeaklyAndTheActionNameCopied)
{
    EXPECT_EQ(recognizer->directionTarget(), log);
    EXPECT_EQ(recognizer->directionSelectorString(), "panned:");
    Weak<PanLog> weak(log);
    log = nullptr;
    EXPECT_EQ(weak.lock(), nullptr);
    recognizer->move(UIGestureRecognizerStateBegan, { 1, 1 }, { 0, 0 });
    // Once the last strong reference to the log is dropped, the target reads nullptr, also after a
    // further move.
    EXPECT_EQ(recognizer->directionTarget(), nullptr);
}

}
