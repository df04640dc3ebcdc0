// Layers as the rendered window shows them: sublayers, contents, opacity, corners, shadows and
// what a layer subclass draws.

#include "platform/foundation/ns_number.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/send.h"
#include "platform/uikit/ca_layer.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/render.h"
#include "platform/uikit/ui_window.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <string>

using namespace uikit;

namespace {

// Colours are packed with red in the top byte and alpha in the lowest, in the same order that
// pixelAt returns; each byte is read with shifts further down.
constexpr std::uint32_t white = 0xFFFFFFFF;
constexpr std::uint32_t red = 0xFF0000FF;
constexpr std::uint32_t blue = 0x0000FFFF;

// Formats a colour as eight uppercase hex digits, so a failed comparison prints a readable colour.
std::string hex(std::uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

Ref<CALayer> coloured(CGRect frame, Ref<UIColor> color)
{
    auto layer = CALayer::layer();
    layer->setFrame(frame);
    layer->setBackgroundColor(std::move(color));
    return layer;
}

// Fills its bounds blue, counting its drawings.
class CountingLayer : public CALayer {
    OBJC_CLASS(CountingLayer, CALayer)
public:
    void drawInContext(CGContextRef context) override
    {
        ++drawings;
        cairo_set_source_rgb(context, 0, 0, 1);
        cairo_paint(context);
    }
    int drawings { 0 };
};

OBJC_DEFINE_CLASS(CountingLayer)

class LayerRenderTest : public uikittest::UIKitFixture {
protected:
    // Each test starts with a shown, white, 100 x 100 window, so any pixel that nothing covers
    // reads white.
    LayerRenderTest()
    {
        window = objc::make<UIWindow>(CGRectMake(0, 0, 100, 100));
        window->setBackgroundColor(UIColor::whiteColor());
        window->makeKeyAndVisible();
    }

    // Renders the window again on every call, so each read reflects the current layer state;
    // returns 0 when rendering gives nothing, which matches none of the colours, since all of them
    // have full alpha.
    std::uint32_t pixel(int x, int y)
    {
        auto image = renderViewToImage(window.get());
        return image ? image->pixelAt(x, y) : 0;
    }

    Ref<UIWindow> window;
};

TEST_F(LayerRenderTest, SublayersContentsOpacityAndCorners)
{
    // Back to front: red at (0,0), blue inserted under it at (10,0), 20 x 20 each.
    auto front = coloured(CGRectMake(0, 0, 20, 20), UIColor::redColor());
    window->layer()->addSublayer(front);
    // Index 0 puts the blue layer beneath the red one; they overlap between x 10 and 20.
    window->layer()->insertSublayerAtIndex(coloured(CGRectMake(10, 0, 20, 20), UIColor::blueColor()), 0);
    // A picture stretched over its layer's bounds.
    auto pictured = CALayer::layer();
    pictured->setFrame(CGRectMake(40, 0, 20, 20));
    // A single blue pixel given as RGBA bytes, which must cover the layer's whole 20 x 20.
    pictured->setContents(UIImage::imageWithRGBA(1, 1, { 0, 0, 255, 255 }));
    window->layer()->addSublayer(pictured);
    // Half-transparent red over white.
    auto faded = coloured(CGRectMake(0, 40, 20, 20), UIColor::redColor());
    faded->setOpacity(0.5);
    window->layer()->addSublayer(faded);
    // Rounded blue with a red sublayer clipped to the rounding.
    auto rounded = coloured(CGRectMake(40, 40, 40, 40), UIColor::blueColor());
    rounded->setCornerRadius(20);
    rounded->setMasksToBounds(true);
    // The rounded layer spans 40 to 80 with its centre at (60,60); its red sublayer covers 60 to
    // 80 in window points, so (70,70), about 14 from the centre, lies inside the radius of 20, and
    // (79,79), about 27 away, is clipped.
    rounded->addSublayer(coloured(CGRectMake(20, 20, 20, 20), UIColor::redColor()));
    window->layer()->addSublayer(rounded);
    // A removed layer shows no more.
    auto removed = coloured(CGRectMake(80, 0, 20, 20), UIColor::redColor());
    window->layer()->addSublayer(removed);
    removed->removeFromSuperlayer();

    auto image = renderViewToImage(window.get());
    ASSERT_TRUE(image);
    struct Point {
        int x, y;
        std::uint32_t expected;
        char const* what;
    };
    Point const points[] = {
        { 15, 10, red, "the added sublayer over the one inserted under it" },
        { 25, 10, blue, "the inserted sublayer" },
        { 50, 10, blue, "contents stretched to the bounds" },
        { 10, 50, 0xFF8080FF, "half opacity" },
        { 50, 50, blue, "inside the rounded layer" },
        { 41, 41, white, "outside its rounded corner" },
        { 70, 70, red, "a sublayer inside the rounding" },
        { 79, 79, white, "the sublayer cut by the rounded corner" },
        { 90, 10, white, "a removed sublayer" },
    };
    for (auto const& p : points) {
        std::uint32_t const got = image->pixelAt(p.x, p.y);
        // Half red over white is about FF 80 80, and blending may round, so this point checks only
        // the blue byte, to within 2 of 0x80.
        if (p.expected == 0xFF8080FF)
            EXPECT_NEAR(static_cast<int>(got >> 8 & 0xFF), 0x80, 2) << p.what;
        else
            EXPECT_EQ(hex(got), hex(p.expected)) << p.what << " at " << p.x << "," << p.y;
    }
}

// hard spans y 10 to 30, so its shadow, moved 10 down, covers 20 to 40; y 35 is in the shadow, and
// y 41 is past its edge.
TEST_F(LayerRenderTest, ShadowsFollowOffsetRadiusAndOpacity)
{
    // A white layer casting a red shadow 10 points down, hard, and one casting a soft one.
    auto hard = coloured(CGRectMake(10, 10, 20, 20), UIColor::whiteColor());
    hard->setShadowColor(UIColor::redColor());
    hard->setShadowOpacity(1);
    hard->setShadowOffset(CGSizeMake(0, 10));
    hard->setShadowRadius(0);
    window->layer()->addSublayer(hard);
    auto soft = coloured(CGRectMake(60, 10, 20, 20), UIColor::whiteColor());
    soft->setShadowColor(UIColor::redColor());
    soft->setShadowOpacity(1);
    soft->setShadowOffset(CGSizeMake(0, 10));
    soft->setShadowRadius(6);
    window->layer()->addSublayer(soft);

    auto image = renderViewToImage(window.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(hex(image->pixelAt(20, 35)), hex(red)) << "under the layer, where the shadow falls";
    EXPECT_EQ(hex(image->pixelAt(20, 20)), hex(white)) << "the layer over its shadow";
    EXPECT_EQ(hex(image->pixelAt(20, 41)), hex(white)) << "past a hard shadow's edge";
    // soft's shadow edge is at y 40 with a blur of 6; a lower green byte means more red, so green
    // rises from y 36 to the edge at y 40, stays below FF there, and y 48, 8 past the edge, is
    // untouched.
    std::uint32_t const inside = image->pixelAt(70, 36);
    std::uint32_t const edge = image->pixelAt(70, 40);
    std::uint32_t const beyond = image->pixelAt(70, 48);
    auto green = [](std::uint32_t v) { return static_cast<int>(v >> 16 & 0xFF); };
    EXPECT_LT(green(inside), green(edge)) << "a soft shadow fades towards its edge";
    EXPECT_LT(green(edge), 0xFF) << "and spreads past it";
    EXPECT_EQ(hex(beyond), hex(white)) << "but not past its radius";

    // pixel renders afresh, so the opacity change shows without any other update.
    hard->setShadowOpacity(0);
    EXPECT_EQ(hex(pixel(20, 35)), hex(white)) << "no shadow at opacity 0";
}

// The shadow of the right half (x 30 to 50) is moved by (2,10) to x 32 to 52 and y 20 to 40, so x
// 31 and the left half stay white while x 40 and x 51 are red.
TEST_F(LayerRenderTest, AShadowFollowsWhatTheLayerDrawsNotItsBounds)
{
    // A clear layer 40 x 20 whose only content is a white sublayer over its right half; its
    // hard red shadow falls 10 points down and 2 to the right.
    auto caster = CALayer::layer();
    caster->setFrame(CGRectMake(10, 10, 40, 20));
    caster->setShadowColor(UIColor::redColor());
    caster->setShadowOpacity(1);
    caster->setShadowOffset(CGSizeMake(2, 10));
    caster->setShadowRadius(0);
    caster->addSublayer(coloured(CGRectMake(20, 0, 20, 20), UIColor::whiteColor()));
    window->layer()->addSublayer(caster);
    // A second one at half opacity of its shadow, over blue.
    window->layer()->addSublayer(coloured(CGRectMake(60, 0, 40, 60), UIColor::blueColor()));
    // faint's shadow falls on the blue backdrop at y 20 to 40; at half opacity, the pixel at
    // (80,35) should come out about 0x80 red and 0x7F blue.
    auto faint = coloured(CGRectMake(70, 10, 20, 20), UIColor::whiteColor());
    faint->setShadowColor(UIColor::redColor());
    faint->setShadowOpacity(0.5);
    faint->setShadowOffset(CGSizeMake(0, 10));
    faint->setShadowRadius(0);
    window->layer()->addSublayer(faint);

    auto image = renderViewToImage(window.get());
    ASSERT_TRUE(image);
    struct Probe {
        int x;
        int y;
        std::uint32_t expected;
        char const* what;
    };
    Probe const probes[] = {
        { 40, 35, red, "under the drawn half, moved by the offset" },
        { 51, 35, red, "the offset's two points past the layer's right edge" },
        { 20, 35, white, "under the clear half: nothing drawn, no shadow" },
        { 31, 35, white, "left of the drawn half's shadow" },
        { 40, 20, white, "the content over its shadow" },
        { 20, 20, white, "the clear half shows what lies beneath" },
    };
    for (auto const& p : probes)
        EXPECT_EQ(hex(image->pixelAt(p.x, p.y)), hex(p.expected)) << p.what << " at " << p.x << "," << p.y;
    std::uint32_t const half = image->pixelAt(80, 35);
    EXPECT_NEAR(static_cast<int>(half >> 24), 0x80, 2) << "half red over blue";
    EXPECT_NEAR(static_cast<int>(half >> 8 & 0xFF), 0x7F, 2);
}

// The red sublayer and the white subview both cover window points 10 to 20; white at (11,11) shows
// the subview drawn above the superview's sublayers.
TEST_F(LayerRenderTest, ViewsDrawTheirLayersDecorationAndTransform)
{
    auto view = objc::make<UIView>(CGRectMake(10, 10, 40, 40));
    view->setBackgroundColor(UIColor::blueColor());
    view->layer()->setCornerRadius(20);
    view->layer()->addSublayer(coloured(CGRectMake(0, 0, 10, 10), UIColor::redColor()));
    auto child = objc::make<UIView>(CGRectMake(0, 0, 10, 10));
    child->setBackgroundColor(UIColor::whiteColor());
    view->addSubview(child);
    window->addSubview(view);
    EXPECT_EQ(hex(pixel(30, 30)), hex(blue));
    EXPECT_EQ(hex(pixel(11, 11)), hex(white)) << "a subview over its superview's sublayers";
    // Halving the scale about the centre (30,30) shrinks the view to 20..40, so (15,30) falls
    // outside it and shows the window's white.
    view->layer()->setValueForKeyPath(foundation::NSNumber::numberWithDouble(0.5), "transform.scale");
    EXPECT_EQ(hex(pixel(15, 30)), hex(white)) << "scaled about its centre";
    EXPECT_EQ(hex(pixel(30, 30)), hex(blue));
    EXPECT_EQ(view->frame(), CGRectMake(20, 20, 20, 20)) << "the view's frame follows its layer's transform";
}

// Nothing is drawn until setNeedsDisplay; after it, two renders call drawInContext only once,
// because the drawn picture is kept as the layer's contents.
TEST_F(LayerRenderTest, ALayerDrawsItsOwnOnlyAfterSetNeedsDisplay)
{
    auto layer = objc::make<CountingLayer>();
    layer->setFrame(CGRectMake(0, 0, 20, 20));
    window->layer()->addSublayer(layer);
    EXPECT_EQ(hex(pixel(10, 10)), hex(white));
    EXPECT_EQ(layer->drawings, 0) << "not drawn before setNeedsDisplay";

    objc::send(layer, "setNeedsDisplay");
    EXPECT_EQ(hex(pixel(10, 10)), hex(blue));
    EXPECT_EQ(hex(pixel(10, 10)), hex(blue)) << "its picture is kept as its contents";
    EXPECT_EQ(layer->drawings, 1) << "drawn once for one setNeedsDisplay";
    EXPECT_TRUE(layer->contents());
}

}
