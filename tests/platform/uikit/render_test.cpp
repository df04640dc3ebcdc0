/*
 * Tests renderViewToImage and the drawing helpers around it by rendering small view trees and
 * checking single pixels. Each pixel is held as a 32-bit RGBA value with red in the high byte, as
 * the colour constants show. The tests cover hidden views, borders, clipping, image content modes,
 * labels, alpha, rounded corners, scale, drawRect contexts, PNG round trips, bitmap contexts,
 * dynamic colours and an activity indicator. They also cover views whose geometry is too large or
 * collapsed. Pixel coordinates are in image pixels, so at scale 2 or 3 a point coordinate is
 * multiplied by that scale.
 */
#include "platform/objc/class_builder.h"
#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/render.h"
#include "platform/uikit/ui_activity_indicator_view.h"
#include "platform/uikit/drawing/ui_graphics.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_font.h"
#include "platform/uikit/ui_label.h"
#include "platform/uikit/ui_view.h"
#include "platform/uikit/ui_window.h"
#include "tests/platform/uikit/solid_image.h"
#include "tests/platform/uikit/uikit_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

using namespace uikit;

using uikittest::solidImage;

namespace {

constexpr std::uint32_t white = 0xFFFFFFFF;
constexpr std::uint32_t red = 0xFF0000FF;
constexpr std::uint32_t green = 0x00FF00FF;
constexpr std::uint32_t blue = 0x0000FFFF;
constexpr std::uint32_t black = 0x000000FF;
constexpr std::uint32_t yellow = 0xFFFF00FF;

// Formats a pixel as 8 hex digits, so a failing comparison shows readable colours instead of
// decimal numbers.
std::string hex(std::uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

// A null colour leaves the box without a background, so only its subviews draw.
Ref<UIView> box(CGRect frame, Ref<UIColor> color)
{
    auto view = objc::make<UIView>(frame);
    view->setBackgroundColor(std::move(color));
    return view;
}

// Remembers what the renderer handed to drawRect:.
class ProbeView : public UIView {
    OBJC_CLASS(ProbeView, UIView)
public:
    // Records only the rect and whether a graphics context is current during the call; it draws
    // nothing.
    void drawRect(CGRect rect) override
    {
        drawnRect = rect;
        hadContext = UIGraphicsGetCurrentContext() != nullptr;
    }
    CGRect drawnRect;
    bool hadContext { false };
};

OBJC_DEFINE_CLASS(ProbeView)

class RenderTest : public uikittest::UIKitFixture {
protected:
    // Shorthand for reading one pixel in image pixel coordinates.
    std::uint32_t at(Ref<UIImage> const& image, int x, int y) { return image->pixelAt(x, y); }
};

// An 80 x 40 tree on white:
//   (0,0) red box; (20,0) hidden blue box; (0,20) green box with a 2-point black border;
//   (20,20) clipping box whose yellow child overflows it; (40,0) blue image scaled to fill;
//   (60,0) a 4 x 2 red image fitted into 20 x 20; (40,20) a black label.
TEST_F(RenderTest, PixelsOfASmallTree)
{
    auto root = box(CGRectMake(0, 0, 80, 40), UIColor::whiteColor());
    root->addSubview(box(CGRectMake(0, 0, 20, 20), UIColor::redColor()));
    auto hidden = box(CGRectMake(20, 0, 20, 20), UIColor::blueColor());
    hidden->setHidden(true);
    root->addSubview(hidden);
    auto bordered = box(CGRectMake(0, 20, 20, 20), UIColor::greenColor());
    bordered->layer()->setBorderWidth(2);
    bordered->layer()->setBorderColor(UIColor::blackColor());
    root->addSubview(bordered);
    // The clipping box has no colour of its own, so its 10 x 10 area shows the yellow child and
    // the rest of that child is cut away.
    auto clipping = box(CGRectMake(20, 20, 10, 10), nullptr);
    clipping->setClipsToBounds(true);
    clipping->addSubview(box(CGRectMake(0, 0, 20, 20), UIColor::colorWithRed(1, 1, 0, 1)));
    root->addSubview(clipping);
    auto filled = objc::make<UIImageView>(solidImage(2, 2, blue));
    filled->setFrame(CGRectMake(40, 0, 20, 20));
    root->addSubview(filled);
    auto fitted = objc::make<UIImageView>(solidImage(4, 2, red));
    fitted->setFrame(CGRectMake(60, 0, 20, 20));
    // A 4 x 2 image fitted into 20 x 20 scales by 5 to 20 x 10 and is centred at y 5 to 15, so y 2
    // is white and y 10 is red.
    fitted->setContentMode(UIViewContentModeScaleAspectFit);
    root->addSubview(fitted);
    auto label = objc::make<UILabel>(CGRectMake(40, 20, 40, 20));
    label->setText("WW");
    label->setFont(UIFont::boldSystemFontOfSize(16));
    root->addSubview(label);

    auto image = renderViewToImage(root.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(80, 40));

    struct Point {
        int x, y;
        std::uint32_t expected;
        char const* what;
    };
    // The border is drawn inside the green box's bounds, so the left edge at x 0 and the far
    // corner at (19, 39) are black.
    Point const points[] = {
        { 10, 10, red, "background" },
        { 30, 10, white, "a hidden view is skipped" },
        { 10, 30, green, "inside the border" },
        { 0, 30, black, "the border" },
        { 19, 39, black, "the border's far corner" },
        { 25, 25, yellow, "a child inside its clipping parent" },
        { 35, 35, white, "the clipped-off part of the child" },
        { 50, 10, blue, "an image scaled to fill" },
        { 70, 2, white, "above an aspect-fitted image" },
        { 70, 10, red, "an aspect-fitted image" },
    };
    for (auto const& p : points)
        EXPECT_EQ(hex(at(image, p.x, p.y)), hex(p.expected)) << p.what << " at " << p.x << "," << p.y;

    int dark = 0;
    for (int y = 20; y < 40; ++y)
        for (int x = 40; x < 80; ++x)
            dark += (at(image, x, y) >> 24) < 0x80;
    EXPECT_GT(dark, 20) << "the label's text is drawn";
}

TEST_F(RenderTest, AlphaCornersAndScale)
{
    auto root = box(CGRectMake(0, 0, 20, 20), UIColor::whiteColor());
    auto faded = box(CGRectMake(0, 0, 10, 10), UIColor::redColor());
    faded->setAlpha(0.5);
    root->addSubview(faded);
    auto rounded = box(CGRectMake(10, 10, 10, 10), UIColor::blueColor());
    rounded->layer()->setCornerRadius(5);
    root->addSubview(rounded);

    // Scale 2 doubles the pixels, so 20 points become 40 pixels while size() still reads 20 x 20
    // points.
    auto image = renderViewToImage(root.get(), 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 40);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), CGSizeMake(20, 20));
    // Pixel (10, 10) is point (5, 5) inside the faded box. Half-alpha red over white keeps red at
    // 255 and mixes green to about 0.5 × 255 ≈ 128.
    std::uint32_t const half = at(image, 10, 10);
    EXPECT_EQ(half >> 24, 0xFFu);
    EXPECT_NEAR(double((half >> 16) & 0xFF), 128, 2) << hex(half);
    // Pixel (21, 21) is point 10.5, just inside the rounded box's corner, which a 5-point radius
    // leaves uncovered.
    EXPECT_EQ(hex(at(image, 21, 21)), hex(white)) << "outside the rounded corner";
    EXPECT_EQ(hex(at(image, 30, 30)), hex(blue));
}

TEST_F(RenderTest, DrawRectGetsTheBoundsAndACurrentContext)
{
    auto probe = objc::make<ProbeView>();
    probe->setFrame(CGRectMake(0, 0, 8, 6));
    // A new view starts out needing display; rendering calls drawRect with a current context,
    // clears the flag and leaves no context afterwards.
    EXPECT_TRUE(probe->needsDisplay());
    ASSERT_TRUE(renderViewToImage(probe.get()));
    EXPECT_EQ(probe->drawnRect, CGRectMake(0, 0, 8, 6));
    EXPECT_TRUE(probe->hadContext);
    EXPECT_FALSE(probe->needsDisplay());
    EXPECT_FALSE(UIGraphicsGetCurrentContext());
    // A view with a zero-size frame gives a null image.
    EXPECT_FALSE(renderViewToImage(objc::make<UIView>().get())) << "an empty view gives no image";
}

TEST_F(RenderTest, PNGRoundTripKeepsPixelsAndTheRawConstructorChecksItsInput)
{
    // Four RGBA pixels: opaque red, green at alpha 128, blue with zero alpha, and an opaque mixed
    // colour.
    std::vector<std::uint8_t> pixels { 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255 };
    auto image = UIImage::imageWithRGBA(2, 2, pixels);
    ASSERT_TRUE(image);
    auto png = UIImagePNGRepresentation(image.get());
    ASSERT_TRUE(png);
    auto decoded = UIImage::imageWithData(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 2);
    EXPECT_EQ(hex(decoded->pixelAt(0, 0)), "FF0000FF");
    EXPECT_EQ(hex(decoded->pixelAt(1, 0)), "00FF0080");
    // Only the alpha byte of the fully transparent pixel is checked.
    EXPECT_EQ(decoded->pixelAt(0, 1) & 0xFF, 0u) << "fully transparent";
    EXPECT_EQ(hex(decoded->pixelAt(1, 1)), "0A141EFF");

    EXPECT_FALSE(UIImage::imageWithRGBA(2, 2, { 1, 2, 3 }));
    EXPECT_FALSE(UIImage::imageWithData(foundation::NSData::create({ 'n', 'o', 't' })));
}

TEST_F(RenderTest, ABitmapContextMakesAnImage)
{
    // An opaque context of 3 x 2 points at scale 2 gives 6 x 4 pixels; (5, 3) is the last pixel,
    // expected black as nothing is drawn.
    UIGraphicsBeginImageContextWithOptions({ 3, 2 }, true, 2);
    EXPECT_TRUE(UIGraphicsGetCurrentContext());
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 6);
    EXPECT_EQ(image->size(), CGSizeMake(3, 2));
    EXPECT_EQ(hex(image->pixelAt(5, 3)), hex(black));
    EXPECT_FALSE(UIGraphicsGetCurrentContext());
}

TEST_F(RenderTest, DynamicColoursDrawByTheStyleOfTheViewsWindow)
{
    auto window = objc::make<UIWindow>(CGRect { { 0, 0 }, { 4, 4 } });
    window->setHidden(false);
    // Expected white in the light style and black in the dark style, as the corner pixel checks
    // below show.
    window->setBackgroundColor(UIColor::systemBackgroundColor());
    auto dynamic = UIColor::colorWithDynamicProvider([](NSInteger style) {
        return style == UIUserInterfaceStyleDark ? UIColor::redColor() : UIColor::blueColor();
    });
    window->addSubview(box({ { 0, 0 }, { 2, 2 } }, dynamic));

    EXPECT_EQ(hex(renderViewToImage(window.get(), 1)->pixelAt(0, 0)), hex(blue));
    EXPECT_EQ(hex(renderViewToImage(window.get(), 1)->pixelAt(3, 3)), hex(white));
    // The override on the window changes how both dynamic colours resolve at the next render.
    window->setOverrideUserInterfaceStyle(UIUserInterfaceStyleDark);
    EXPECT_EQ(hex(renderViewToImage(window.get(), 1)->pixelAt(0, 0)), hex(red));
    EXPECT_EQ(hex(renderViewToImage(window.get(), 1)->pixelAt(3, 3)), hex(black));
    EXPECT_TRUE(UIColor::labelColor()->isEqual(UIColor::labelColor().get()));
    EXPECT_FALSE(UIColor::labelColor()->isEqual(UIColor::blackColor().get()));
    EXPECT_EQ(UIColor::labelColor()->resolvedColorWithUserInterfaceStyle(UIUserInterfaceStyleDark)->rgba8(), white);
}

TEST_F(RenderTest, TextSizedToFitDrawsOnOneLineAtTheScreensScale)
{
    // Measures against a width of 390 with no height bound, sizes the label to the result and
    // renders it at scale 3.
    auto drawn = [](uikit::NSInteger lines) {
        auto label = objc::make<UILabel>();
        label->setText("Hello from the vexa shell, measured once");
        label->setFont(UIFont::systemFontOfSize(15));
        label->setNumberOfLines(lines);
        CGSize const fits = label->sizeThatFits({ 390, 0 });
        label->setFrame({ { 0, 0 }, fits });
        return renderViewToImage(label.get(), 3)->pixels();
    };
    // Equal pixels for unlimited lines and for one line show that the fitted width holds the text
    // on a single line.
    EXPECT_TRUE(drawn(0) == drawn(1)) << "neither wrapped nor cut";
}

TEST_F(RenderTest, AnActivityIndicatorDrawsFadingSpokesOnlyWhileItAnimates)
{
    auto root = box(CGRectMake(0, 0, 37, 37), UIColor::blackColor());
    auto indicator = objc::make<UIActivityIndicatorView>(UIActivityIndicatorViewStyleLarge);
    // The large style gives a 37 x 37 view; (18, 5) lies on the spoke pointing straight up.
    EXPECT_EQ(indicator->bounds().size, (CGSize { 37, 37 }));
    root->addSubview(indicator);
    EXPECT_EQ(at(renderViewToImage(root.get(), 1), 18, 5), black) << "hidden while stopped";

    indicator->startAnimating();
    auto image = renderViewToImage(root.get(), 1);
    std::uint32_t const leading = at(image, 18, 5);
    std::uint32_t const trailing = at(image, 25, 11);
    // The top byte is red, so a value above 0xE0 means near-white on the black box.
    EXPECT_GT(leading >> 24, 0xE0u) << "the leading spoke, straight up, is white: " << hex(leading);
    EXPECT_LT(trailing >> 24, leading >> 24) << "the last spoke fades: " << hex(trailing);
    EXPECT_GT(trailing >> 24, 0x20u);
    EXPECT_EQ(at(image, 18, 18), black) << "the middle stays clear";

    indicator->stopAnimating();
    EXPECT_EQ(at(renderViewToImage(root.get(), 1), 18, 5), black);
}

// Views placed far past what cairo holds: each draws its visible part, nothing more, and the
// view after it still draws. A 20 x 20 white root, the view, then a blue box at (15,15).
struct FarCase {
    // Names the test case in its output.
    char const* name;
    // Builds the view placed between the root and the blue box.
    std::function<Ref<UIView>()> make;
    // The colour expected at pixel (30, 30), which is point (10, 10) at scale 3.
    std::uint32_t atCentre;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(FarCase const& c, std::ostream* os) { *os << c.name; }

class FarViews : public RenderTest, public ::testing::WithParamInterface<FarCase> { };

TEST_P(FarViews, DrawTheirVisiblePartAndLeaveTheRestDrawing)
{
    auto root = box(CGRectMake(0, 0, 20, 20), UIColor::whiteColor());
    root->addSubview(GetParam().make());
    root->addSubview(box(CGRectMake(15, 15, 5, 5), UIColor::blueColor()));
    auto image = renderViewToImage(root.get(), 3);
    ASSERT_TRUE(image);
    EXPECT_EQ(hex(at(image, 30, 30)), hex(GetParam().atCentre));
    // Pixel 52 at scale 3 is point 17.3, inside the blue box that covers 15 to 20.
    EXPECT_EQ(hex(at(image, 52, 52)), hex(blue)) << "the view drawn after it";
}

INSTANTIATE_TEST_SUITE_P(Cases, FarViews,
    ::testing::Values(
        // Rounded into a circle a million million points across, which passes by the image.
        FarCase { "CornerTooRoundToReach",
            [] {
                // The radius far exceeds the box, so the rounded shape passes outside the 20-point
                // image and nothing red lands on it.
                auto round = box(CGRectMake(0, 0, 1e12, 1e12), UIColor::redColor());
                round->layer()->setCornerRadius(1e30);
                return round;
            },
            white },
        FarCase { "FlattenedByItsTransform",
            [] {
                auto flat = box(CGRectMake(0, 0, 20, 20), UIColor::redColor());
                // A zero scale collapses the view to nothing, so the white root shows at its
                // centre.
                flat->setTransform(CGAffineTransformMakeScale(0, 0));
                return flat;
            },
            white }),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(RenderTest, AViewTooLargeForAnImageGivesNone)
{
    // Each height is past what one image can hold, from 40000 points to 1e300, and each should
    // give a null image.
    for (CGFloat const height : { 40000.0, 1e13, 1e300 })
        EXPECT_FALSE(renderViewToImage(box(CGRectMake(0, 0, 20, height), UIColor::redColor()).get(), 1)) << height;
}

TEST_F(RenderTest, TextMeasuredAgainstAnyWidthTakesWhatItNeeds)
{
    auto label = objc::make<UILabel>();
    label->setText("Hello");
    label->setNumberOfLines(0);
    CGSize const needed = label->sizeThatFits({ 1000, 0 });
    EXPECT_GT(needed.width, 0);
    // An enormous width bound gives the same size, so the label takes only what its text needs.
    EXPECT_EQ(label->sizeThatFits({ 1e300, 0 }), needed);
}

}
