/*
 * Exercises the plugin's startAnimation transitions between two full-screen drawn views, bottom
 * and top, which the fixture makes. Each test starts a transition over the bridge and inspects the
 * newest ViewAnimationTrace record for the duration, the curve and the from/to frames given to
 * each view. It then advances the virtual clock to see when the callback answers and where the
 * views end up. The trace is global, so it is reset after the views are made and again before each
 * case. Other tests check that finished or cleared transitions leave no dimming view, that
 * clearing restores hidden state, superviews and frames, and which view descriptions
 * startAnimation accepts.
 */
#include "platform/uikit/ui_view_animation_trace.h"
#include "runtime/window/tg_native_view.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/ui/nativeobj/native_obj_fixture.h"
#include "ui/nativeobj/tg_nv_animation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nativeobjtest {
namespace {

constexpr CGRect kScreen { { 0, 0 }, { 320, 480 } };

// atX(320) puts a full-screen frame just past the right edge of the 320-point screen; atX(-80)
// puts it a quarter screen to the left.
CGRect atX(double x) { return { { x, 0 }, { 320, 480 } }; }

class Transitions : public NativeObjFixture {
protected:
    Transitions()
    {
        auto const full = Value::dictionary({ { "left", 0 }, { "top", 0 }, { "width", 320 }, { "height", 480 } });
        bottom = makeView("bottom", full);
        top = makeView("top", full);
        // Making the views may record animations. Resetting here leaves only the records the test
        // itself causes.
        uikit::ViewAnimationTrace::reset();
    }

    // The frame change the transition's animation block made to the view.
    static std::optional<uikit::ViewAnimationRecord::FrameChange> changeOf(uikit::ViewAnimationRecord const& record, uikit::UIView* view)
    {
        // Records hold weak view references, so each one is locked and compared by address. A view
        // the block did not move gives nullopt.
        for (auto const& change : record.frameChanges)
            if (change.view.lock().get() == view)
                return change;
        return std::nullopt;
    }

    Ref<TGNativeView> bottom;
    Ref<TGNativeView> top;
};

TEST_F(Transitions, EachTypeMovesItsViewsForItsDurationAndAnswersAtTheEnd)
{
    // Type names match regardless of case, and a missing duration gives 0.3 s. Durations are in
    // milliseconds. Transitions that slide in (slide-in-right, or default with no other view) lose
    // 80 ms, so 500 becomes 0.42 s and 50 becomes 0 s. A negative duration gives 0 s.
    struct Case {
        char const* name;
        Value type;
        bool otherView;
        Value duration;
        double seconds;
        // Before the animation and its target, for the bottom view and (when present) the top view.
        std::optional<CGRect> bottomFrom, bottomTo, topFrom, topTo;
        CGRect bottomEnd, topEnd;
    } const cases[] = {
        { "default", nullptr, true, nullptr, 0.3, atX(0), atX(-80), atX(320), atX(0), atX(-400), atX(0) },
        { "default without another view slides in", "default", false, 500, 0.42, atX(320), atX(0), {}, {}, atX(0), kScreen },
        { "pop-out", "POP-OUT", true, 200, 0.2, atX(-80), atX(0), atX(0), atX(320), atX(0), atX(0) },
        { "pop-out without another view slides out", "pop-out", false, 300, 0.3, atX(0), atX(320), {}, {}, atX(320), kScreen },
        { "slide-in-right", "Slide-In-Right", true, 500, 0.42, atX(320), atX(0), {}, {}, atX(0), kScreen },
        { "slide-in-right shorter than its shortening", "slide-in-right", false, 50, 0.0, atX(320), atX(0), {}, {}, atX(0), kScreen },
        { "slide-out-right", "slide-out-right", false, 1000, 1.0, atX(0), atX(320), {}, {}, atX(320), kScreen },
        { "a negative duration", "slide-out-right", false, -300, 0.0, atX(0), atX(320), {}, {}, atX(320), kScreen },
    };
    int n = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        bottom->setFrame(kScreen);
        top->setFrame(kScreen);
        uikit::ViewAnimationTrace::reset();
        Value options = Value::Dictionary {};
        // Only the fields a case gives go into options, so the null cases exercise the plugin's
        // defaults.
        if (!c.type.isNull())
            options.set("type", c.type);
        if (!c.duration.isNull())
            options.set("duration", c.duration);
        // A separate callback id per case keeps earlier cases' answers out of this case's count.
        std::string const callbackId = "cb" + std::to_string(n++);
        call("startAnimation", Value::array({ options, Value::dictionary({ { "viewId", "bottom" } }),
            c.otherView ? Value::dictionary({ { "viewId", "top" } }) : Value(), callbackId }));

        ASSERT_FALSE(uikit::ViewAnimationTrace::records().empty());
        // back() is the animation this call started, because the trace was reset just above.
        auto const& record = uikit::ViewAnimationTrace::records().back();
        EXPECT_NEAR(record.duration, c.seconds, 1e-9);
        EXPECT_EQ(record.delay, 0);
        EXPECT_EQ(record.options, uikit::UIViewAnimationOptionCurveEaseOut);
        auto const bottomChange = changeOf(record, bottom.get());
        ASSERT_TRUE(bottomChange);
        EXPECT_EQ(bottomChange->from, *c.bottomFrom);
        EXPECT_EQ(bottomChange->to, *c.bottomTo);
        auto const topChange = changeOf(record, top.get());
        // The top view must be moved exactly when the case lists top frames; single-view cases
        // leave it alone.
        EXPECT_EQ(bool(topChange), bool(c.topFrom));
        if (topChange && c.topFrom) {
            EXPECT_EQ(topChange->from, *c.topFrom);
            EXPECT_EQ(topChange->to, *c.topTo);
        }
        // A zero-length transition has no "before the end" moment to check.
        if (c.seconds > 0) {
            loop.advance(c.seconds - 0.01);
            EXPECT_TRUE(answers(callbackId).empty()) << "not before the end";
        }
        // With the earlier step of seconds - 0.01, this passes the end by 0.01 s.
        loop.advance(0.02);
        loop.runUntilIdle();
        auto const got = answers(callbackId);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].status(), 1);
        EXPECT_EQ(got[0].message(), Value(0));
        // End frames can differ from the animation targets. After pop-out the top view is back at
        // x = 0, and after default the bottom view is left at x = -400, fully off screen.
        EXPECT_EQ(bottom->frame(), c.bottomEnd);
        EXPECT_EQ(top->frame(), c.topEnd);
        auto const& animation = plugin()->NVAnimations().back();
        EXPECT_FALSE(animation->dimmingView());
        EXPECT_EQ(bottom->subviews().size(), 1u) << "only the content view: no dimming view stays behind";
    }
}

TEST_F(Transitions, RepeatedTransitionsLeaveNoDimmingLayers)
{
    // Each round advances 0.5 s before the next one starts. A dimming view left behind would show
    // up as an extra subview.
    for (int i = 0; i < 3; ++i) {
        call("startAnimation", Value::array({ Value::dictionary({ { "type", "pop-out" } }), Value::dictionary({ { "viewId", "bottom" } }),
            Value::dictionary({ { "viewId", "top" } }), "cb" }));
        loop.advance(0.5);
    }
    EXPECT_EQ(bottom->subviews().size(), 1u) << "only the content view";
}

TEST_F(Transitions, ClearingPutsBackHiddenStateSuperviewsAndFrames)
{
    // The bottom view has never been shown; the top one is on screen.
    call("show", Value::array({ nullptr, "top" }));
    // Hiding the view stands in for a bottom view that has never been shown.
    bottom->setHidden(true);
    call("startAnimation", Value::array({ Value::Dictionary {}, Value::dictionary({ { "viewId", "bottom" } }),
        Value::dictionary({ { "viewId", "top" } }), "cb" }));
    EXPECT_EQ(bottom->superview(), top->superview()) << "shown below the other view";
    EXPECT_FALSE(bottom->isHidden());
    loop.advance(1);
    EXPECT_EQ(bottom->frame(), atX(-400));

    // Clearing drops every stored animation and undoes the start: the bottom view is hidden again,
    // detached and back at full screen, while the top view keeps its place.
    call("clearAnimation", Value::array({}));
    EXPECT_TRUE(plugin()->NVAnimations().empty());
    EXPECT_TRUE(bottom->isHidden());
    EXPECT_FALSE(bottom->superview());
    EXPECT_EQ(bottom->frame(), kScreen);
    EXPECT_FALSE(top->isHidden());
    EXPECT_TRUE(top->superview());
    EXPECT_EQ(top->frame(), kScreen);
}

TEST_F(Transitions, ViewsComeFromScriptIdsOrBitmapsAndTextsAndNothingElseAnimates)
{
    // The view is made under the id "u9" with "scripted" as its script id, and startAnimation
    // finds it by that script id.
    call("View", Value::array({ "scripted", "u9", Value::Dictionary {} }));
    call("startAnimation", Value::array({ Value::dictionary({ { "type", "slide-out-right" } }), Value::dictionary({ { "viewId", "scripted" } }), nullptr, "a" }));
    EXPECT_EQ(plugin()->NVAnimations().size(), 1u);
    // A texts description with an empty value, and a description that is not a dictionary, each
    // start no animation.
    call("startAnimation", Value::array({ Value::Dictionary {}, Value::dictionary({ { "texts", Value::dictionary({ { "value", "" } }) } }), nullptr, "b" }));
    call("startAnimation", Value::array({ Value::Dictionary {}, "not a description", nullptr, "c" }));
    EXPECT_EQ(plugin()->NVAnimations().size(), 1u);
    // Non-empty text makes a new native view whose id starts with N__nativeView and whose only
    // draw call carries the text.
    call("startAnimation", Value::array({ Value::dictionary({ { "type", "slide-out-right" } }),
        Value::dictionary({ { "texts", Value::dictionary({ { "value", "Hello" } }) } }), nullptr, "d" }));
    ASSERT_EQ(plugin()->NVAnimations().size(), 2u);
    auto made = objc::ref_cast<TGNativeView>(plugin()->NVAnimations().back()->bottomView);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->viewUUID().starts_with("N__nativeView"));
    ASSERT_EQ(made->drawCalls().size(), 1u);
    EXPECT_EQ(made->drawCalls()[0].arguments[0], Value("Hello"));
}

}
}
