// A window's native title bar as its styles and the title bar's window actions draw it.

#include "platform/uikit/cg_geometry.h"
#include "platform/uikit/render.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/support/pixel_probes.h"
#include "tests/ui/window/window_fixture.h"

namespace uitest {
namespace {

using testsupport::isBlueInk;
using testsupport::isDarkInk;
using testsupport::isRedInk;
using testsupport::pixelsIn;
using testsupport::PixelRegion;

// The bar's 44 points, split where its buttons and title lie (390 points wide).
constexpr PixelRegion kLeftButton { 0, 0, 90, 44 };
// Fifty-point gaps separate this region from both button regions.
constexpr PixelRegion kTitle { 140, 0, 250, 44 };
constexpr PixelRegion kRightButton { 300, 0, 390, 44 };

// Starts the app with one page file, www/a.js, so a window can load "a.js".
class TitleBar : public WindowFixture {
protected:
    void SetUp() override
    {
        runtime::testing::TestApp::Options options;
        options.files = { { "www/a.js", "var page = 'a';" } };
        start(std::move(options));
    }

    Ref<TMBCoreAppFrame> open(Value titleNView)
    {
        // The style dictionary carries only the titleNView given by the test.
        act("NWindow", Value::array({ "w", Value::array({ "a.js", Value::dictionary({ { "titleNView", std::move(titleNView) } }) }) }));
        act("show", Value::array({ "w" }));
        auto frame = window("w");
        // A fixed 390 by 844 frame makes the title bar line up with the pixel regions above. It is
        // set only when the window was made, so a failed open returns null rather than crashing.
        if (frame)
            frame->setFrame({ { 0, 0 }, { 390, 844 } });
        // Running until idle lets layout and drawing settle before any frame or picture is read.
        loop.runUntilIdle();
        return frame;
    }

    // The window's picture, one pixel a point.
    Ref<uikit::UIImage> picture() { return uikit::renderViewToImage(window("w").get(), 1); }

    // A title-bar action's P on the window "w".
    static Value P(Value argument) { return Value::array({ "w", Value::array({ std::move(argument) }) }); }

    // Index 0 is "Back", floated left, and index 1 is "Cart", which is drawn in kRightButton. The
    // later index-based actions rely on this order.
    static Value buttons()
    {
        return Value::dictionary({ { "titleText", "Notes" }, { "backgroundColor", "#FFCC00" },
            { "buttons", Value::array({ Value::dictionary({ { "text", "Back" }, { "float", "left" } }), Value::dictionary({ { "text", "Cart" } }) }) } });
    }
};

TEST_F(TitleBar, ItCoversTheTopOfTheWindowWithItsTitleAndButtonsAndThePageStartsBelowIt)
{
    auto frame = open(buttons());
    ASSERT_TRUE(frame && frame->titleNView());
    EXPECT_EQ(frame->titleNView()->frame(), (CGRect { { 0, 0 }, { 390, 44 } }));
    // The webview starts below the 44-point bar and takes the remaining 844 - 44 = 800 points.
    EXPECT_EQ(frame->webEngine()->webview()->frame(), (CGRect { { 0, 44 }, { 390, 800 } }));

    auto image = picture();
    ASSERT_TRUE(image);
    // Point (120, 4) lies between the left button and the title, so only the opaque #FFCC00
    // background should be there.
    EXPECT_TRUE(testsupport::isColour(image->pixelAt(120, 4), 0xFFCC00FF)) << std::hex << image->pixelAt(120, 4);
    EXPECT_GT(pixelsIn(*image, kTitle, isDarkInk), 30) << "Notes";
    EXPECT_GT(pixelsIn(*image, kLeftButton, isDarkInk), 30) << "Back";
    EXPECT_GT(pixelsIn(*image, kRightButton, isDarkInk), 30) << "Cart";
    // There is no red anywhere in the bar before any badge or dot is set.
    EXPECT_EQ(pixelsIn(*image, { 0, 0, 390, 44 }, isRedInk), 0);

    frame->setFrame({ { 0, 0 }, { 844, 390 } });
    loop.runUntilIdle();
    EXPECT_EQ(frame->titleNView()->frame().size.width, 844) << "it follows the window's width";
    // In the 844 by 390 frame the webview keeps its 44-point offset and gets 390 - 44 = 346 points
    // of height.
    EXPECT_EQ(frame->webEngine()->webview()->frame(), (CGRect { { 0, 44 }, { 844, 346 } }));
}

TEST_F(TitleBar, BadgesRedDotsAndStylesChangeTheButtonTheyNameAndOnlyIt)
{
    auto frame = open(buttons());
    ASSERT_TRUE(frame);
    act("setTitleNViewButtonBadge", P(Value::dictionary({ { "index", 1 }, { "text", "3" } })));
    auto image = picture();
    EXPECT_GT(pixelsIn(*image, kRightButton, isRedInk), 40) << "the badge on Cart";
    EXPECT_EQ(pixelsIn(*image, kLeftButton, isRedInk), 0);

    act("removeTitleNViewButtonBadge", P(Value::dictionary({ { "index", 1 } })));
    act("showTitleNViewButtonRedDot", P(Value::dictionary({ { "index", 0 } })));
    image = picture();
    EXPECT_EQ(pixelsIn(*image, kRightButton, isRedInk), 0) << "the badge went";
    // The dot must show more than 20 red pixels but fewer than 80, while the badge only had to
    // pass 40.
    int const dot = pixelsIn(*image, kLeftButton, isRedInk);
    EXPECT_GT(dot, 20) << "the dot on Back";
    EXPECT_LT(dot, 80) << "a dot, smaller than a badge";
    act("hideTitleNViewButtonRedDot", P(Value::dictionary({ { "index", 0 } })));
    EXPECT_EQ(pixelsIn(*picture(), kLeftButton, isRedInk), 0);

    // The styles are snapshotted so that actions on index 7 and index -1, which match no button,
    // can be shown to change nothing.
    auto const before = frame->titleNView()->buttonStyles();
    act("setTitleNViewButtonStyle", P(Value::dictionary({ { "index", 7 }, { "color", "#0000FF" } })));
    act("setTitleNViewButtonBadge", P(Value::dictionary({ { "index", -1 }, { "text", "1" } })));
    EXPECT_EQ(frame->titleNView()->buttonStyles(), before) << "no such button";
    act("setTitleNViewButtonStyle", P(Value::dictionary({ { "index", 1 }, { "color", "#007AFF" } })));
    // The new style is merged into the existing one, so the button keeps its "Cart" text.
    EXPECT_EQ(frame->titleNView()->buttonStyles()[1]["text"], Value("Cart")) << "merged into the button's style";
    image = picture();
    EXPECT_GT(pixelsIn(*image, kRightButton, isBlueInk), 30) << "Cart in its new colour";
    EXPECT_EQ(pixelsIn(*image, kLeftButton, isBlueInk), 0);
}

TEST_F(TitleBar, ItsSearchInputShowsThePlaceholderThenTheTextAndACaretWhileFocused)
{
    auto frame = open(Value::dictionary({ { "searchInput", Value::dictionary({ { "placeholder", "Search notes" } }) } }));
    ASSERT_TRUE(frame);
    PixelRegion const field { 20, 0, 370, 44 };
    auto image = picture();
    // The placeholder shows no dark ink, but it does show pixels whose green falls below 0xC0.
    EXPECT_EQ(pixelsIn(*image, field, isDarkInk), 0) << "only the grey placeholder";
    EXPECT_GT(pixelsIn(*image, field, [](std::uint32_t p) { return testsupport::greenOf(p) < 0xC0; }), 30);

    act("setTitleNViewSearchInputText", P("tea"));
    image = picture();
    EXPECT_GT(pixelsIn(*image, field, isDarkInk), 20) << "tea";
    EXPECT_EQ(pixelsIn(*image, field, isBlueInk), 0);

    act("setTitleNViewSearchInputFocus", P(true));
    EXPECT_GT(pixelsIn(*picture(), field, isBlueInk), 20) << "the caret";
    // Focus dropped from the frame's side also removes the blue caret.
    frame->searchInputFocusChanged(false);
    EXPECT_EQ(pixelsIn(*picture(), field, isBlueInk), 0);
}

TEST_F(TitleBar, StylesWithoutItKeepTheBarAndFalseTakesItAway)
{
    auto frame = open(buttons());
    ASSERT_TRUE(frame);
    // A setOption without titleNView keeps the bar. Setting titleNView to false removes it, and
    // the webview then fills the frame's bounds.
    act("setOption", P(Value::dictionary({ { "scrollIndicator", "none" } })));
    EXPECT_TRUE(frame->titleNView());
    act("setOption", P(Value::dictionary({ { "titleNView", false } })));
    EXPECT_FALSE(frame->titleNView());
    EXPECT_EQ(frame->webEngine()->webview()->frame(), frame->bounds());
    EXPECT_EQ(pixelsIn(*picture(), { 0, 0, 390, 44 }, isDarkInk), 0);
}

}
}
