/*
 * Renders CAShapeLayer paths in a view and checks pixels at chosen points, so stroking, caps and
 * shadows are judged by what is actually drawn. Each test builds a 60 x 60 root with a layer
 * framed at (10, 10), so a path coordinate plus 10 gives a root pixel.
 */
#include "platform/uikit/ca_shape_layer.h"
#include "platform/uikit/render.h"
#include "platform/uikit/ui_view.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace uikit;

namespace {

class ShapeLayerTest : public uikittest::UIKitFixture { };

// A half ring from 12 o'clock clockwise, 5 wide in white with round caps, over black.
TEST_F(ShapeLayerTest, AnArcIsStrokedWhereItRunsAndNowhereElse)
{
    auto root = objc::make<UIView>(CGRect { { 0, 0 }, { 60, 60 } });
    root->setBackgroundColor(UIColor::blackColor());
    auto ring = CAShapeLayer::layer();
    ring->setFrame({ { 10, 10 }, { 40, 40 } });
    double const start = -std::numbers::pi / 2;
    // Centre (20, 20) in the layer is (30, 30) in the root. From -pi/2 clockwise by pi, the arc
    // passes (50, 30) and ends at (30, 50).
    ring->setPath(UIBezierPath::bezierPathWithArcCenter({ 20, 20 }, 20, start, start + std::numbers::pi, true));
    ring->setFillColor(UIColor::clearColor());
    ring->setStrokeColor(UIColor::whiteColor());
    ring->setLineWidth(5);
    ring->setLineCap(kCALineCapRound);
    root->layer()->addSublayer(ring);

    auto image = renderViewToImage(root.get());
    ASSERT_TRUE(image);
    // The top byte of a pixel: over black, the white stroke drives it near 0xFF, and bare
    // background keeps it near 0.
    auto red = [&](int x, int y) { return image->pixelAt(x, y) >> 24; };
    EXPECT_GT(red(50, 30), 0xF0u) << "3 o'clock, on the arc";
    EXPECT_GT(red(30, 50), 0xF0u) << "6 o'clock, its end";
    // x 52 lies past the layer's right edge at 50 but inside the stroke's 2.5 half width.
    EXPECT_GT(red(52, 30), 0x60u) << "the stroke is not cut at the layer's bounds";
    EXPECT_LT(red(10, 30), 0x10u) << "9 o'clock, not reached";
    EXPECT_LT(red(30, 30), 0x10u) << "the centre is not filled";
    // The bounds cover the path geometry without the stroke width: the circle's right half, x 20
    // to 40 and y 0 to 40.
    EXPECT_EQ(ring->path()->bounds(), (CGRect { { 20, 0 }, { 20, 40 } }));
}

TEST_F(ShapeLayerTest, TheShadowFollowsThePathNotTheBounds)
{
    auto root = objc::make<UIView>(CGRect { { 0, 0 }, { 60, 60 } });
    root->setBackgroundColor(UIColor::whiteColor());
    auto ring = CAShapeLayer::layer();
    ring->setFrame({ { 10, 10 }, { 40, 40 } });
    ring->setPath(UIBezierPath::bezierPathWithArcCenter({ 20, 20 }, 15, 0, 2 * std::numbers::pi, true));
    ring->setFillColor(nullptr);
    ring->setStrokeColor(UIColor::whiteColor());
    ring->setLineWidth(4);
    ring->setShadowColor(UIColor::blackColor());
    ring->setShadowOpacity(1);
    ring->setShadowOffset({ 3, 3 });
    root->layer()->addSublayer(ring);

    auto image = renderViewToImage(root.get());
    ASSERT_TRUE(image);
    auto red = [&](int x, int y) { return image->pixelAt(x, y) >> 24; };
    // The ring of radius 15 about root (30, 30) reaches x 45, and the 3-point offset puts its
    // shadow at (48, 33). The white stroke sits over white, so only the shadow can darken a pixel.
    EXPECT_LT(red(30 + 15 + 3, 33), 0x40u) << "the ring's shadow, moved by the offset";
    EXPECT_GT(red(30, 30), 0xF0u) << "no shadow of the bounds inside the ring";
    EXPECT_GT(red(12, 12), 0xF0u) << "nor at the bounds' corner";
}

}
