/*
 * Tests view and layer geometry. A view's frame follows from its center, bounds and transform, and
 * a layer's frame reads back as set under any transform. Rectangles and points convert, and
 * round-trip, between nested views. The tests also cover safe area insets taken from the window
 * and autoresizing masks applied when a superview's size changes.
 */
#include "platform/objc/send.h"
#include "platform/uikit/ca_layer.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/ui_view.h"
#include "platform/uikit/ui_window.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace uikit;

namespace {

// Each field is compared on its own with a few units of rounding slack, so transform arithmetic
// need not be exact, and a failure names the field that differs.
void expectRect(CGRect actual, CGRect expected)
{
    EXPECT_DOUBLE_EQ(actual.origin.x, expected.origin.x);
    EXPECT_DOUBLE_EQ(actual.origin.y, expected.origin.y);
    EXPECT_DOUBLE_EQ(actual.size.width, expected.size.width);
    EXPECT_DOUBLE_EQ(actual.size.height, expected.size.height);
}

using ViewGeometryTest = uikittest::UIKitFixture;

TEST_F(ViewGeometryTest, FrameFollowsCenterBoundsAndTransform)
{
    auto view = objc::make<UIView>(CGRectMake(10, 20, 100, 50));
    // The center is the origin plus half the size: (10 + 50, 20 + 25) = (60, 45).
    EXPECT_EQ(view->center(), CGPointMake(60, 45));
    expectRect(view->bounds(), CGRectMake(0, 0, 100, 50));

    view->setTransform(CGAffineTransformMakeScale(2, 2));
    // Scaling by 2 about the center (60, 45) gives a size of 200 x 100 and an origin of (60 - 100,
    // 45 - 50) = (-40, -5). The bounds keep the untransformed size.
    expectRect(view->frame(), CGRectMake(-40, -5, 200, 100));
    expectRect(view->bounds(), CGRectMake(0, 0, 100, 50));

    view->setTransform(CGAffineTransformIdentity);
    // The center stays at (60, 45), so the 20 x 10 bounds put the frame at (60 - 10, 45 - 5) =
    // (50, 40). The bounds origin of (5, 5) does not move the frame.
    view->setBounds(CGRectMake(5, 5, 20, 10));
    expectRect(objc::send<CGRect>(view, "frame"), CGRectMake(50, 40, 20, 10));
}

// A layer whose frame is set reads back that rectangle, whatever its transform: its bounds are
// the size the transform takes onto the frame.
TEST_F(ViewGeometryTest, ALayersFrameReadsBackAsSetUnderItsTransform)
{
    // Each case pairs a transform with the bounds size it should produce. For example, a scale of
    // 5 makes 886 x 1500 into 177.2 x 300, and a quarter turn swaps the two sides.
    struct Case {
        char const* name;
        CGAffineTransform transform;
        CGSize bounds;
    } const cases[] = {
        { "identity", CGAffineTransformIdentity, { 886, 1500 } },
        { "scaled five times", CGAffineTransformMakeScale(5, 5), { 886.0 / 5, 300 } },
        { "a quarter turn", CGAffineTransformMakeRotation(M_PI / 2), { 1500, 886 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = objc::make<CALayer>();
        // The transform is set before the frame, so the frame setter has to work out bounds that
        // the transform maps onto the requested rectangle.
        layer->setAffineTransform(c.transform);
        layer->setFrame(CGRectMake(0, 0, 886, 1500));
        auto const frame = layer->frame();
        // These are near-comparisons because the quarter turn's sine and cosine are not exact in
        // floating point.
        EXPECT_NEAR(frame.origin.x, 0, 1e-9);
        EXPECT_NEAR(frame.origin.y, 0, 1e-9);
        EXPECT_NEAR(frame.size.width, 886, 1e-9);
        EXPECT_NEAR(frame.size.height, 1500, 1e-9);
        EXPECT_NEAR(layer->bounds().size.width, c.bounds.width, 1e-9);
        EXPECT_NEAR(layer->bounds().size.height, c.bounds.height, 1e-9);
    }
}

// root (400 x 400) > mid at (10, 20) 200 x 200 > leaf at (5, 5) 50 x 50; other at (300, 300).
TEST_F(ViewGeometryTest, ConvertRectBetweenNestedViews)
{
    struct Case {
        char const* name;
        std::function<void(UIView& mid)> adjustMid;
        // Which view the leaf's rectangle (0, 0, 10, 10) goes to: 0 root, 1 mid, 2 other, 3 nil.
        int target;
        CGRect expected;
    };
    Case const cases[] = {
        { "to the root", [](UIView&) { }, 0, CGRectMake(15, 25, 10, 10) },
        { "to the parent", [](UIView&) { }, 1, CGRectMake(5, 5, 10, 10) },
        { "to a view in another branch", [](UIView&) { }, 2, CGRectMake(-285, -275, 10, 10) },
        { "to nil means the root's coordinates", [](UIView&) { }, 3, CGRectMake(15, 25, 10, 10) },
        { "a scrolled parent", [](UIView& m) { m.setBounds(CGRectMake(0, 10, 200, 200)); }, 0, CGRectMake(15, 15, 10, 10) },
        { "a translated parent", [](UIView& m) { m.setTransform(CGAffineTransformMakeTranslation(7, -3)); }, 0,
            CGRectMake(22, 22, 10, 10) },
        // Scaled by 2 about its centre (110, 120): (5, 5) lands at 110 + 2 * (5 - 100).
        { "a scaled parent", [](UIView& m) { m.setTransform(CGAffineTransformMakeScale(2, 2)); }, 0,
            CGRectMake(-80, -70, 20, 20) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = objc::make<UIView>(CGRectMake(0, 0, 400, 400));
        auto mid = objc::make<UIView>(CGRectMake(10, 20, 200, 200));
        auto leaf = objc::make<UIView>(CGRectMake(5, 5, 50, 50));
        auto other = objc::make<UIView>(CGRectMake(300, 300, 50, 50));
        root->addSubview(mid);
        root->addSubview(other);
        mid->addSubview(leaf);
        c.adjustMid(*mid);
        // The index into this array is the case's target number; the last entry is a null view.
        Ref<UIView> const targets[] = { root, mid, other, nullptr };
        CGRect const rect = CGRectMake(0, 0, 10, 10);
        CGRect const converted = objc::send<CGRect>(leaf, "convertRect:toView:", rect, targets[c.target]);
        expectRect(converted, c.expected);
        // Converting the result back, and doing the same for a point, must return the starting
        // values.
        expectRect(leaf->convertRectFromView(converted, targets[c.target]), rect);
        CGPoint const point = leaf->convertPointToView({ 1, 2 }, targets[c.target]);
        EXPECT_EQ(leaf->convertPointFromView(point, targets[c.target]), CGPointMake(1, 2));
    }
}

TEST_F(ViewGeometryTest, SafeAreaIsThePartOfTheWindowInsetsAViewOverlaps)
{
    // The window has 44 points of inset at the top and 34 at the bottom.
    auto window = objc::make<UIWindow>(CGRectMake(0, 0, 390, 844));
    window->setSafeAreaInsets({ 44, 0, 34, 0 });
    struct Case {
        CGRect frame;
        UIEdgeInsets expected;
    };
    Case const cases[] = {
        { CGRectMake(0, 0, 390, 844), { 44, 0, 34, 0 } },
        { CGRectMake(0, 100, 390, 200), { 0, 0, 0, 0 } },
        { CGRectMake(0, 20, 390, 100), { 24, 0, 0, 0 } },
        { CGRectMake(0, 800, 390, 44), { 0, 0, 34, 0 } },
    };
    for (auto const& c : cases) {
        auto view = objc::make<UIView>(c.frame);
        window->addSubview(view);
        EXPECT_EQ(objc::send<UIEdgeInsets>(view, "safeAreaInsets"), c.expected)
            << c.frame.origin.y << " " << c.frame.size.height;
    }
    // A view that is not in a window has zero insets.
    EXPECT_EQ(objc::make<UIView>(CGRectMake(0, 0, 10, 10))->safeAreaInsets(), UIEdgeInsets {});
}

TEST_F(ViewGeometryTest, AutoresizingSubviewsFollowTheirSuperviewsSize)
{
    struct Case {
        NSUInteger mask;
        CGRect expected;
    };
    // The parent grows from 100 x 100 to 200 x 150, which adds 100 and 50. Flexible sides take
    // that growth: flexible width and height give 180 x 70, flexible left and top margins move the
    // child to (110, 60), and flexible left and right margins split the 100 to give x = 60.
    Case const cases[] = {
        { UIViewAutoresizingNone, CGRectMake(10, 10, 80, 20) },
        { UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight, CGRectMake(10, 10, 180, 70) },
        { UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleTopMargin, CGRectMake(110, 60, 80, 20) },
        { UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin, CGRectMake(60, 10, 80, 20) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.mask);
        auto parent = objc::make<UIView>(CGRectMake(0, 0, 100, 100));
        auto child = objc::make<UIView>(CGRectMake(10, 10, 80, 20));
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        // Autoresizing is applied when the parent's frame changes after the child has been added.
        parent->setFrame(CGRectMake(0, 0, 200, 150));
        expectRect(child->frame(), c.expected);
    }
}

}
