// The picker's category on UIView, reached by selector as the picker's screens reach it.

#include "media/capture/picker/register_picker_classes.h"
#include "platform/dispatch/main_loop.h"
#include "platform/foundation/ns_number.h"
#include "platform/objc/class.h"
#include "platform/objc/send.h"
#include "platform/uikit/ca_layer.h"
#include "platform/uikit/register_uikit_classes.h"
#include "platform/uikit/ui_view.h"
#include "platform/uikit/ui_view_animation_trace.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace uikit;

namespace {

class ViewGeometryTest : public testsupport::FreshProcessFixture {
protected:
    ViewGeometryTest()
    {
        registerUIKitClasses();
        media::registerPickerClasses();
        view = objc::make<UIView>(CGRect { { 10, 20 }, { 40, 30 } });
    }

    // Reads the presentation layer rather than the model layer, so mid-animation it returns the
    // scale on screen at the loop's current time, not the animation's target value.
    double scale() { return objc::send<double>(view->layer()->presentationLayer()->valueForKeyPath("transform.scale").get(), "doubleValue"); }
    void showOscillation(foundation::NSUInteger type)
    {
        // Sent to the UIView class object rather than to the view, because the bounce selector is
        // a class method that takes the layer to animate and the type.
        objc::send(UIView::staticClass(), "showOscillatoryAnimationWithLayer:type:", view->layer(), type);
    }

    Ref<UIView> view;
};

// Each setter is checked on its own from the same starting frame, so a setter that also moved
// another edge would show up in the expected rect. For example, setQnpk_right: 100 with width 40
// puts x at 60, setQnpk_centerX: 100 puts x at 100 - 40/2 = 80, and setQnpk_centerY: 100 with
// height 30 puts y at 85.
TEST_F(ViewGeometryTest, AccessorsChangeOnlyWhatTheyName)
{
    struct Case {
        char const* setter;
        double value;
        CGRect frame;
    };
    // From the frame (10, 20, 40, 30).
    Case const cases[] = {
        { "setQnpk_left:", 5, { { 5, 20 }, { 40, 30 } } },
        { "setQnpk_top:", 5, { { 10, 5 }, { 40, 30 } } },
        { "setQnpk_right:", 100, { { 60, 20 }, { 40, 30 } } },
        { "setQnpk_bottom:", 100, { { 10, 70 }, { 40, 30 } } },
        { "setQnpk_width:", 60, { { 10, 20 }, { 60, 30 } } },
        { "setQnpk_height:", 60, { { 10, 20 }, { 40, 60 } } },
        { "setQnpk_centerX:", 100, { { 80, 20 }, { 40, 30 } } },
        { "setQnpk_centerY:", 100, { { 10, 85 }, { 40, 30 } } },
    };
    for (auto const& c : cases) {
        // The frame is reset before every case so earlier setters don't carry over into later
        // cases.
        view->setFrame({ { 10, 20 }, { 40, 30 } });
        objc::send(view, c.setter, c.value);
        EXPECT_EQ(view->frame(), c.frame) << c.setter;
    }

    view->setFrame({ { 10, 20 }, { 40, 30 } });
    // Values from the frame (10, 20, 40, 30): right = 10 + 40 = 50, bottom = 20 + 30 = 50, centerX
    // = 10 + 40/2 = 30, centerY = 20 + 30/2 = 35.
    std::pair<char const*, double> const getters[] = {
        { "qnpk_left", 10 }, { "qnpk_top", 20 }, { "qnpk_right", 50 }, { "qnpk_bottom", 50 }, { "qnpk_width", 40 },
        { "qnpk_height", 30 }, { "qnpk_centerX", 30 }, { "qnpk_centerY", 35 },
    };
    for (auto const& [getter, value] : getters)
        EXPECT_DOUBLE_EQ(objc::send<double>(view, getter), value) << getter;
    EXPECT_EQ(objc::send<CGPoint>(view, "qnpk_origin"), (CGPoint { 10, 20 }));
    EXPECT_EQ(objc::send<CGSize>(view, "qnpk_size"), (CGSize { 40, 30 }));
    objc::send(view, "setQnpk_origin:", CGPoint { 1, 2 });
    EXPECT_EQ(view->frame(), (CGRect { { 1, 2 }, { 40, 30 } }));
    // The size setter must keep the origin (1, 2) set just before it, and the origin setter must
    // keep the size.
    objc::send(view, "setQnpk_size:", CGSize { 3, 4 });
    EXPECT_EQ(view->frame(), (CGRect { { 1, 2 }, { 3, 4 } }));
}

TEST_F(ViewGeometryTest, TheSelectionBounceRunsThreeStepsOfEitherType)
{
    struct Case {
        foundation::NSUInteger type;
        double scales[3];
    };
    // Type 0 grows first, while type 1 shrinks first. Type 7 is expected to give the same steps as
    // type 1, so a type other than 0 or 1 is checked too.
    Case const cases[] = { { 0, { 1.15, 0.92, 1.0 } }, { 1, { 0.5, 1.15, 1.0 } }, { 7, { 0.5, 1.15, 1.0 } } };
    // The three steps last 0.4 s in all, so advancing the loop by 1 s below lets every step run to
    // its end.
    double const durations[] = { 0.15, 0.15, 0.1 };
    for (auto const& c : cases) {
        // Clearing the trace for each case makes records hold exactly this case's three
        // animations.
        ViewAnimationTrace::reset();
        double const start = dispatch::MainLoop::main().now();
        showOscillation(c.type);
        dispatch::MainLoop::main().advance(1);
        auto const& records = ViewAnimationTrace::records();
        ASSERT_EQ(records.size(), 3u) << "type " << c.type;
        double begins = start;
        for (int step = 0; step < 3; ++step) {
            auto const& record = records[step];
            EXPECT_DOUBLE_EQ(record.duration, durations[step]);
            EXPECT_EQ(record.delay, 0);
            EXPECT_EQ(record.options, 4u);
            // The start times add up: step 2 starts at start + 0.15 and step 3 at start + 0.30, so
            // no step overlaps the one before it.
            EXPECT_NEAR(record.startTime, begins, 1e-6) << "each step starts as the one before ends";
            begins += durations[step];
            ASSERT_EQ(record.keyPathChanges.size(), 1u);
            EXPECT_EQ(record.keyPathChanges[0].keyPath, "transform.scale");
            EXPECT_DOUBLE_EQ(record.keyPathChanges[0].to, c.scales[step]) << "type " << c.type << " step " << step + 1;
        }
        // The second step's from value is the first step's to value, so the chain of steps never
        // jumps.
        EXPECT_NEAR(records[1].keyPathChanges[0].from, c.scales[0], 1e-9) << "a step begins where the one before ended";
        EXPECT_DOUBLE_EQ(scale(), 1) << "the layer ends at its normal size";
    }
}

TEST_F(ViewGeometryTest, ASecondBounceBeginsFromTheCurrentScale)
{
    showOscillation(0);
    // 0.075 s is half of the first 0.15 s step, so the scale must lie strictly between 1 and 1.15
    // rather than at either end.
    dispatch::MainLoop::main().advance(0.075);
    double const midway = scale();
    EXPECT_GT(midway, 1.0);
    EXPECT_LT(midway, 1.15) << "half way through the first step, on its curve";

    showOscillation(1);
    // The last record is the first step of the new bounce, and its from value is taken from the
    // current presentation scale.
    auto const& second = ViewAnimationTrace::records().back().keyPathChanges.at(0);
    EXPECT_NEAR(second.from, midway, 1e-9);
    EXPECT_DOUBLE_EQ(second.to, 0.5);
    EXPECT_NEAR(scale(), midway, 1e-9) << "no jump at the start";
    // Once the second bounce has run out, the layer is back at scale 1 even though the first
    // bounce was cut short.
    dispatch::MainLoop::main().advance(1);
    EXPECT_DOUBLE_EQ(scale(), 1);
}

}
