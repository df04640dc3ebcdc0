/*
 * Tests the native view object: how draw lists and single draw calls are recorded on a
 * TGNativeView, what a rendered view shows, items with coordinates near the float limit, page
 * fonts and the icon font, and view actions such as show, hide, touch interception, inputs,
 * subviews, animation and the plugin's drag actions. Views come from the fixture's makeView and
 * are inspected through drawCalls, itemCount and renderViewToImage, with pixels read as
 * 0xRRGGBBAA. Most view calls pass null as their first argument and the view's uuid second.
 */
#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/send.h"
#include "platform/uikit/render.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/fonts/h5_core_tool.h"
#include "runtime/fonts/qn_icon_font.h"
#include "platform/uikit/ui_label.h"
#include "runtime/window/tg_native_navigationbar.h"
#include "runtime/window/tg_native_view.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/ui/nativeobj/native_obj_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

namespace nativeobjtest {
namespace {

// A rectangle dictionary, used for positions, sprites, clips and touch areas.
Value rect(double left, double top, double width, double height)
{
    return Value::dictionary({ { "left", left }, { "top", top }, { "width", width }, { "height", height } });
}

// The selectors of the recorded draw calls, in the order they were made.
std::vector<std::string> selectorsOf(TGNativeView const& view)
{
    std::vector<std::string> selectors;
    for (auto const& call : view.drawCalls())
        selectors.push_back(call.selector);
    return selectors;
}

class DrawLists : public NativeObjFixture { };

TEST_F(DrawLists, EachKindInAnyCaseBecomesItsCallInOrderAndOthersAreSkipped)
{
    auto items = Value::array({
        Value::dictionary({ { "tag", "RECT" }, { "id", "r" }, { "position", rect(0, 0, 10, 10) } }),
        Value::dictionary({ { "tag", "video" }, { "id", "skipped" } }),
        "not an item",
        Value::dictionary({ { "tag", "Font" }, { "id", "f" }, { "text", "Hi" }, { "textStyles", Value::dictionary({ { "size", 12 } }) } }),
        Value::dictionary({ { "tag", "richText" }, { "text", "<b>B</b>" } }),
        Value::dictionary({ { "tag", "Img" }, { "id", "i" }, { "src", Value::dictionary({ { "__id__", "none" } }) } }),
        Value::dictionary({ { "tag", "INPUT" }, { "id", "in" }, { "inputStyles", Value::dictionary({ { "placeholder", "Name" } }) } }),
        Value::dictionary({ { "tag", "rect" }, { "color", "#00FF00" } }),
    });
    // Tags match in any case; "video" and the item that is not a dictionary record nothing, so
    // eight items give six calls.
    auto view = makeView("v1", Value::Dictionary {}, items);
    ASSERT_TRUE(view);

    EXPECT_EQ(selectorsOf(*view), (std::vector<std::string> {
        "drawRect:fillColor:DrawID:",
        "drawText:isRichText:inRect:textStyles:DrawID:",
        "drawText:isRichText:inRect:textStyles:DrawID:",
        "drawImage:clipRect:inRect:DrawID:",
        "newInputControl:style:controlID:",
        "drawRect:fillColor:DrawID:",
    }));
    auto const& calls = view->drawCalls();
    // Arguments are rectangle, colour and draw id.
    EXPECT_EQ(calls[0].arguments, Value::array({ rect(0, 0, 10, 10), "#FFFFFF", "r" })) << "no rectStyles and no colour fill white";
    EXPECT_EQ(calls[1].arguments[1], Value(false));
    // Text calls pass rectangle and styles at 2 and 3; a font item is plain text, a richText item
    // rich.
    EXPECT_EQ(calls[1].arguments[3], Value::dictionary({ { "size", 12 } }));
    EXPECT_EQ(calls[2].arguments[1], Value(true));
    EXPECT_EQ(calls[2].arguments[4], Value()) << "an item without an id draws without one";
    EXPECT_FALSE(calls[3].image) << "a bitmap that is not there draws no image";
    // An input's styles gain "wid", the id of the calling page.
    EXPECT_EQ(calls[4].arguments[1], Value::dictionary({ { "placeholder", "Name" }, { "wid", mainFrame()->frameID() } }));
    EXPECT_EQ(calls[5].arguments[1], Value("#00FF00"));
}

TEST_F(DrawLists, SingleCallsPassTheirArgumentsAndTheCallersPage)
{
    auto view = makeView("v1");
    auto const page = mainFrame()->frameID();
    call("drawText", Value::array({ nullptr, "v1", "T", rect(1, 2, 3, 4), Value::dictionary({ { "color", "#f00" } }), "t1" }));
    // A rectangle and styles of the wrong kind become null and an empty dictionary, and the
    // missing id becomes null.
    call("drawRichText", Value::array({ nullptr, "v1", "R", "not a rect", "not styles" }));
    call("view_drawRect", Value::array({ nullptr, "v1", "#123456", rect(0, 0, 5, 5), "d" }));
    call("drawInput", Value::array({ nullptr, "v1", rect(0, 0, 50, 20), "not styles", "in" }));
    call("view_clearRect", Value::array({ nullptr, "v1", rect(0, 0, 5, 5), 7 }));
    // A view that does not exist records nothing, so v1 ends with six calls.
    call("view_drawRect", Value::array({ nullptr, "missing", "#123456", rect(0, 0, 5, 5) }));
    call("drawText", Value::array({ nullptr, "v1" }));

    auto const& calls = view->drawCalls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].arguments, Value::array({ "T", false, rect(1, 2, 3, 4), Value::dictionary({ { "color", "#f00" }, { "wid", page } }), "t1" }));
    EXPECT_EQ(calls[1].arguments, Value::array({ "R", true, nullptr, Value::Dictionary {}, nullptr }));
    EXPECT_EQ(calls[2].arguments, Value::array({ rect(0, 0, 5, 5), "#123456", "d" }));
    EXPECT_EQ(calls[3].arguments[1], Value::dictionary({ { "wid", page } }));
    EXPECT_EQ(calls[4].arguments, Value::array({ rect(0, 0, 5, 5), nullptr })) << "a draw id that is not a text counts as none";
    // drawText with no further arguments draws an empty text.
    EXPECT_EQ(calls[5].arguments[0], Value(""));
}

TEST_F(DrawLists, TheRenderedSurfaceShowsTheFillTheTextAndTheSprite)
{
    // Left half red, right half blue.
    auto sprite = pattern(20, 20, [](int x, int) -> std::uint32_t { return x < 10 ? 0xFF0000FF : 0x0000FFFF; });
    std::ofstream(wwwFolder() / "halves.png", std::ios::binary) << pngFileText(*sprite);
    auto view = makeView("v1", Value::dictionary({ { "left", 0 }, { "top", 0 }, { "width", 200 }, { "height", 200 } }),
        Value::array({
            Value::dictionary({ { "tag", "rect" }, { "rectStyles", Value::dictionary({ { "color", "#00FF00" } }) }, { "position", rect(0, 0, 200, 100) } }),
            Value::dictionary({ { "tag", "font" }, { "text", "MMMM" }, { "position", rect(0, 100, 100, 50) },
                { "textStyles", Value::dictionary({ { "color", "#000000" }, { "size", 30 } }) } }),
            Value::dictionary({ { "tag", "img" }, { "src", "halves.png" }, { "sprite", rect(10, 0, 10, 20) }, { "position", rect(120, 120, 40, 40) } }),
        }));
    call("show", Value::array({ nullptr, "v1" }));
    // Rendered at scale 1, so pixel coordinates equal points.
    auto image = uikit::renderViewToImage(view.get(), 1);
    ASSERT_TRUE(image);

    EXPECT_EQ(image->pixelAt(100, 50), 0x00FF00FFu) << "the fill colour";
    int ink = 0;
    for (int y = 100; y < 150; ++y)
        for (int x = 0; x < 100; ++x)
            ink += (image->pixelAt(x, y) >> 24) < 0x80 && (image->pixelAt(x, y) & 0xFF) > 0x80;
    EXPECT_GT(ink, 100) << "dark text inside its box";
    // The sprite takes x 10 to 20 of the source, the blue half, and stretches it over 120 to 160.
    EXPECT_EQ(image->pixelAt(140, 140), 0x0000FFFFu) << "the sprite's blue half fills the target";
    EXPECT_EQ(image->pixelAt(121, 121), 0x0000FFFFu);
    // The low byte is alpha; outside the image the view is transparent.
    EXPECT_EQ(image->pixelAt(165, 140) & 0xFF, 0u) << "nothing outside the target";
}

// Items a page can make far past what cairo holds, each drawn into a 200 x 200 view before a
// blue marker at (190,190): what shows of each at the centre, and the marker still drawn.
struct FarItemCase {
    // Printed for failures and used as the test's name.
    char const* name;
    Value item;
    // The pixel expected at (100, 100), read as 0xRRGGBBAA.
    std::uint32_t atCentre;
};

// Lets gtest print a case by its name rather than its bytes.
void PrintTo(FarItemCase const& c, std::ostream* os) { *os << c.name; }

class FarItems : public NativeObjFixture, public ::testing::WithParamInterface<FarItemCase> { };

TEST_P(FarItems, DrawTheirVisiblePartAndLeaveTheRestDrawing)
{
    // Left half red, right half blue.
    auto sprite = pattern(20, 20, [](int x, int) -> std::uint32_t { return x < 10 ? 0xFF0000FF : 0x0000FFFF; });
    std::ofstream(wwwFolder() / "halves.png", std::ios::binary) << pngFileText(*sprite);
    // The item is drawn first and the blue marker after it, so a far item that broke drawing would
    // leave the marker missing.
    auto view = makeView("v1", Value::dictionary({ { "left", 0 }, { "top", 0 }, { "width", 200 }, { "height", 200 } }),
        Value::array({ GetParam().item,
            Value::dictionary({ { "tag", "rect" }, { "color", "#0000FF" }, { "position", rect(190, 190, 10, 10) } }) }));
    call("show", Value::array({ nullptr, "v1" }));
    auto image = uikit::renderViewToImage(view.get(), 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelAt(100, 100), GetParam().atCentre);
    EXPECT_EQ(image->pixelAt(195, 195), 0x0000FFFFu) << "the item drawn after it";
}

// A transparent pixel: alpha and every channel 0.
constexpr std::uint32_t kNothing = 0;

// The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Cases, FarItems,
    ::testing::Values(
        FarItemCase { "AVastSquare",
            Value::dictionary({ { "tag", "rect" }, { "color", "#FF0000" }, { "position", rect(-3e38, -3e38, 6e38, 6e38) } }),
            0xFF0000FF },
        FarItemCase { "AVastSquareWithRoundCornersAndABorder",
            Value::dictionary({ { "tag", "rect" }, { "position", rect(-3e38, -3e38, 6e38, 6e38) },
                { "rectStyles", Value::dictionary({ { "color", "#FF0000" }, { "radius", 10 }, { "borderWidth", 4 } }) } }),
            0xFF0000FF },
        // The circle inscribed in it passes far from the view.
        FarItemCase { "ASquareRoundedAllTheWay",
            Value::dictionary({ { "tag", "rect" }, { "position", rect(0, 0, 3e38, 3e38) },
                { "rectStyles", Value::dictionary({ { "color", "#FF0000" }, { "radius", 3e38 } }) } }),
            kNothing },
        FarItemCase { "TextInAVastBox",
            Value::dictionary({ { "tag", "font" }, { "text", "MMMM" }, { "position", rect(0, 0, 3e38, 3e38) } }), kNothing },
        // A sliver of the blue half stretched over the view.
        FarItemCase { "ASpriteThinnerThanAPixel",
            Value::dictionary({ { "tag", "img" }, { "src", "halves.png" }, { "sprite", rect(15, 0, 1e-300, 20) },
                { "position", rect(0, 0, 200, 200) } }),
            0x0000FFFF }),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(DrawLists, ADrawIdReplacesItsItemAndClearingByIdRemovesIt)
{
    auto view = makeView("v1");
    call("view_drawRect", Value::array({ nullptr, "v1", "#ff0000", rect(0, 0, 5, 5), "a" }));
    // The same draw id replaces the earlier red item rather than adding one.
    call("view_drawRect", Value::array({ nullptr, "v1", "#00ff00", rect(0, 0, 5, 5), "a" }));
    call("view_drawRect", Value::array({ nullptr, "v1", "#0000ff", rect(0, 0, 5, 5), "b" }));
    EXPECT_EQ(view->itemCount(), 2u);
    // A null rectangle with an id clears just that item.
    call("view_clearRect", Value::array({ nullptr, "v1", nullptr, "a" }));
    EXPECT_EQ(view->itemCount(), 1u);
    call("view_reset", Value::array({ nullptr, "v1" }));
    EXPECT_EQ(view->itemCount(), 0u);
    // After a reset, restore brings back one item.
    call("view_restore", Value::array({ nullptr, "v1" }));
    EXPECT_EQ(view->itemCount(), 1u);
}

class PageFonts : public NativeObjFixture {
protected:
    PageFonts()
        : NativeObjFixture({ { "www/bad.ttf", "not a font" } })
    {
        // Needs the DejaVu font installed at that path; copy_file throws if it is missing or
        // face.ttf already exists.
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", wwwFolder() / "face.ttf");
    }

    Value drawnStyles(TGNativeView& view, std::string const& font)
    {
        call("drawText", Value::array({ nullptr, "v1", "x", rect(0, 0, 10, 10), Value::dictionary({ { "fontSrc", font } }) }));
        // Index 3 of the last call holds the text styles, where the loaded font's family is set.
        return view.drawCalls().back().arguments[3];
    }
};

TEST_F(PageFonts, AFontFileIsLoadedOncePerPathAndNamesTheFamily)
{
    auto view = makeView("v1");
    int const before = H5CoreTool::loadCount();
    EXPECT_EQ(drawnStyles(*view, "face.ttf")["family"], Value("DejaVu Sans"));
    EXPECT_EQ(drawnStyles(*view, "face.ttf")["family"], Value("DejaVu Sans"));
    // Two draws with the same path load the file once.
    EXPECT_EQ(H5CoreTool::loadCount() - before, 1);
    // The font is stored under its full path, with its family as "name".
    auto const stored = foundation::unbox(TMBCore::Instance()->getItemForKey((wwwFolder() / "face.ttf").string()));
    EXPECT_EQ(stored["name"], Value("DejaVu Sans"));
}

TEST_F(PageFonts, AFileThatIsNoFontLeavesTheFamilyUnset)
{
    auto view = makeView("v1");
    EXPECT_EQ(drawnStyles(*view, "bad.ttf")["family"], Value());
    // A file that is no font and a missing file both leave the family null.
    EXPECT_EQ(drawnStyles(*view, "missing.ttf")["family"], Value());
}

// The picker's icon font: the system's icon font file, loaded once, whose close, forward and back
// glyphs draw (a label in its family shows ink where the plain font would show a missing glyph
// box or nothing).
TEST_F(PageFonts, TheIconFontLoadsOnceAndDrawsItsGlyphs)
{
    auto font = QNIconFont::sharedInstance();
    // Needs the icon font package; without its file the rest would test nothing.
    ASSERT_FALSE(font->iconFontPath().empty()) << "the icon font package is installed";
    int const before = H5CoreTool::loadCount();
    std::string const family = font->iconFontName();
    EXPECT_EQ(family, "FontAwesome");
    // Asking twice still loads the font once.
    EXPECT_EQ(font->iconFontName(), family);
    EXPECT_EQ(H5CoreTool::loadCount() - before, 1);

    for (auto const* glyph : { kQNIconTextCodeClose, kQNIconTextCodeForward, kQNIconTextCodeBack }) {
        auto label = objc::make<uikit::UILabel>(CGRect { { 0, 0 }, { 24, 24 } });
        label->setBackgroundColor(uikit::UIColor::whiteColor());
        label->setTextAlignment(uikit::NSTextAlignmentCenter);
        label->setFont(uikit::UIFont::fontWithNameSize(family, 20));
        label->setText(glyph);
        auto image = uikit::renderViewToImage(label.get());
        ASSERT_TRUE(image);
        int ink = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                ink += (image->pixelAt(x, y) >> 24) < 0x80;
        EXPECT_GT(ink, 12) << "glyph " << glyph;
    }
}

class ViewActions : public NativeObjFixture { };

TEST_F(ViewActions, GetViewByIdDescribesTheViewWithEmptyTextsForWhatItLacks)
{
    // Made with script id "script-a" and a width style but no view name.
    makeView("u1", Value::dictionary({ { "width", 10 } }), Value::Array {}, "script-a");
    makeView("u2");
    // View's arguments here are script id, uuid, styles, a null and the view type.
    call("View", Value::array({ "script-b", "u3", Value::dictionary({}), nullptr, "ImageSlider" }));
    EXPECT_EQ(callSync("getViewById", Value::array({ "script-a" })),
        Value::dictionary({ { "id", "script-a" }, { "uuid", "u1" }, { "type", "" }, { "styles", Value::dictionary({ { "width", 10 } }) } }));
    EXPECT_EQ(callSync("getViewById", Value::array({ "script-b" }))["type"], Value("ImageSlider"));
    // An unknown script id answers null.
    EXPECT_EQ(callSync("getViewById", Value::array({ "nobody" })), Value());
    EXPECT_EQ(stack()->getNativeViewById("u2")->viewName(), "");
}

TEST_F(ViewActions, ShowHideCloseAndVisibility)
{
    makeView("v1");
    EXPECT_EQ(callSync("isVisible", Value::array({ nullptr, "v1" })), Value(false));
    call("show", Value::array({ nullptr, "v1" }));
    EXPECT_EQ(callSync("isVisible", Value::array({ nullptr, "v1" })), Value(true));
    call("hide", Value::array({ nullptr, "v1" }));
    EXPECT_EQ(callSync("isVisible", Value::array({ nullptr, "v1" })), Value(false));
    call("view_close", Value::array({ nullptr, "v1" }));
    // Once closed, visibility is null and the view is gone.
    EXPECT_EQ(callSync("isVisible", Value::array({ nullptr, "v1" })), Value());
    EXPECT_FALSE(view("v1"));
}

TEST_F(ViewActions, ANavigationbarThatExistsIsOnlyRestyled)
{
    auto const frame = mainFrame()->frameID();
    call("Navigationbar", Value::array({ nullptr, "bar", Value::dictionary({ { "titleText", "One" } }), frame }));
    // A frame id puts the bar on that page's frame.
    auto first = objc::ref_cast<TGNativeNavigationbar>(stack()->getNativeViewById("bar"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->superview(), mainFrame());
    call("Navigationbar", Value::array({ nullptr, "bar", Value::dictionary({ { "titleText", "Two" } }), frame }));
    // A second call with the same uuid keeps the same bar and only restyles it.
    EXPECT_EQ(stack()->getNativeViewById("bar"), first);
    EXPECT_EQ(first->titleLabel()->text(), "Two");
    call("Navigationbar", Value::array({ nullptr, "bar2", Value::dictionary({}) }));
    // Without a frame id no bar is made.
    EXPECT_FALSE(stack()->getNativeViewById("bar2")) << "no frame id, no bar";
}

TEST_F(ViewActions, TouchesAreInterceptedUnlessTurnedOffOrOutsideTheirRectangle)
{
    auto view = makeView("v1", Value::dictionary({ { "width", 100 }, { "height", 100 } }));
    call("show", Value::array({ nullptr, "v1" }));
    call("addEventListener", Value::array({ nullptr, "v1", "click", "cb-click" }));
    call("interceptTouchEvent", Value::array({ nullptr, "v1", false }));
    // tap returns whether the view took the touch.
    EXPECT_FALSE(view->tap({ 10, 10 }));
    call("interceptTouchEvent", Value::array({ nullptr, "v1" }));
    EXPECT_TRUE(view->tap({ 10, 10 })) << "without a flag interception is on";
    // Limits interception to x and y from 50 to 100, so (10, 10) falls outside it and (60, 60)
    // inside.
    call("setTouchEventRect", Value::array({ nullptr, "v1", rect(50, 50, 50, 50) }));
    EXPECT_FALSE(view->tap({ 10, 10 }));
    EXPECT_TRUE(view->tap({ 60, 60 }));
    loop.runUntilIdle();
    auto const got = answers("cb-click");
    // Only the two intercepted taps answer the click listener.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].message(), Value::dictionary({ { "clientX", 60.0 }, { "clientY", 60.0 } }));
    // The listener's callback stays registered for later clicks.
    EXPECT_TRUE(got[1].keepCallback());
}

TEST_F(ViewActions, InputsAnswerTheirFocusAndValue)
{
    makeView("v1");
    call("drawInput", Value::array({ nullptr, "v1", rect(0, 0, 50, 20), Value::dictionary({ { "value", "typed" } }), "in" }));
    call("view_drawRect", Value::array({ nullptr, "v1", "#fff", rect(0, 0, 5, 5), "plain" }));
    EXPECT_EQ(callSync("getInputValueById", Value::array({ nullptr, "v1", "in" })), Value("typed"));
    // An id that is not an input has no value; its focus reads false.
    EXPECT_EQ(callSync("getInputValueById", Value::array({ nullptr, "v1", "plain" })), Value());
    EXPECT_EQ(callSync("getInputFocusById", Value::array({ nullptr, "v1", "in" })), Value(false));
    call("setInputFocusById", Value::array({ nullptr, "v1", "in", "yes" }));
    // A focus that is a text is ignored; the number 1 focuses.
    EXPECT_EQ(callSync("getInputFocusById", Value::array({ nullptr, "v1", "in" })), Value(false)) << "a focus that is no number does nothing";
    call("setInputFocusById", Value::array({ nullptr, "v1", "in", 1 }));
    EXPECT_EQ(callSync("getInputFocusById", Value::array({ nullptr, "v1", "in" })), Value(true));
    EXPECT_EQ(callSync("getInputFocusById", Value::array({ nullptr, "v1", "plain" })), Value(false));
    // An unknown view answers false rather than null.
    EXPECT_EQ(callSync("getInputFocusById", Value::array({ nullptr, "gone", "in" })), Value(false));
}

TEST_F(ViewActions, SubviewsOfTheCallingFrameGetIdsAndTheFeatureMask)
{
    // Items that are not dictionaries are skipped.
    call("crateSubNViews", Value::array({
        Value::dictionary({ { "id", "a" }, { "styles", Value::dictionary({ { "width", 40 } }) } }),
        Value::dictionary({ { "id", "b" }, { "uuid", "fixed" }, { "tags", Value::array({ Value::dictionary({ { "tag", "rect" } }) }) } }),
        "skipped",
    }));
    auto a = objc::ref_cast<TGNativeView>(stack()->getNativeViewByJSId("a"));
    ASSERT_TRUE(a);
    // A subview given no uuid gets a generated one.
    EXPECT_TRUE(a->viewUUID().starts_with("N__nativeView"));
    // Bit 2 of the feature mask is set on subviews made this way.
    EXPECT_EQ(a->featureMask() & 2, 2);
    EXPECT_EQ(a->superview(), mainFrame());
    EXPECT_EQ(a->frame().size.width, 40);
    // Its tags become draw items, one rectangle here.
    EXPECT_EQ(view("fixed")->itemCount(), 1u);
    // Updates find the subview by its script id.
    call("updateSubNViews", Value::array({ Value::dictionary({ { "id", "a" }, { "styles", Value::dictionary({ { "width", 60 } }) } }) }));
    EXPECT_EQ(a->frame().size.width, 60);
}

TEST_F(ViewActions, AViewAnimatesToItsStylesOnTheClockAndAnswersZero)
{
    auto view = makeView("v1", Value::dictionary({ { "left", 0 }, { "top", 0 }, { "width", 100 }, { "height", 100 } }));
    call("show", Value::array({ nullptr, "v1" }));
    call("view_animate", Value::array({ nullptr, "v1", Value::dictionary({ { "duration", 400 }, { "styles", Value::dictionary({ { "left", 50 } }) } }), "cb-anim" }));
    // The frame takes the target styles at once; only the callback waits for the duration.
    EXPECT_EQ(view->frame().origin.x, 50);
    // 0.39 s is short of the 400 ms duration; 0.41 s in total passes it.
    loop.advance(0.39);
    EXPECT_TRUE(answers("cb-anim").empty());
    loop.advance(0.02);
    loop.runUntilIdle();
    ASSERT_EQ(answers("cb-anim").size(), 1u);
    EXPECT_EQ(answers("cb-anim")[0].message(), Value(0));

    call("updateFromHtml", Value::array({ nullptr, "v1", Value::dictionary({ { "top", 30 }, { "height", "50%" } }) }));
    // Left and width stay; "50%" gives a height of 240, half of 480.
    EXPECT_EQ(view->frame(), (CGRect { { 50, 30 }, { 100, 240 } }));
}

TEST_F(ViewActions, TheWindowsPluginFindsViewsAndDragsShowHideAndClose)
{
    auto view = makeView("v1", Value::Dictionary {}, Value::Array {}, "script-id");
    // Calls the plugin's lookup selectors directly.
    auto const lookup = [&](char const* selector, std::string const& id) {
        return objc::send<Ref<NSObject>>(plugin(), selector, id);
    };
    EXPECT_EQ(lookup("__getNativeViewById:", "v1"), view);
    EXPECT_EQ(lookup("__getNativeViewByJSId:", "script-id"), view);
    // Lookup by uuid does not match a script id.
    EXPECT_FALSE(lookup("__getNativeViewById:", "script-id"));

    struct Case {
        std::int64_t code;
        bool shown;
        bool kept;
    } const cases[] = { { 2, true, true }, { 3, false, true }, { 1, false, true }, { 2, true, true }, { 4, false, false } };
    for (auto const& c : cases) {
        objc::send(plugin(), "drag_view:doAction:", Ref<NSObject>(view), c.code);
        EXPECT_EQ(view->superview() && !view->isHidden(), c.shown) << c.code;
        EXPECT_EQ(bool(this->view("v1")), c.kept) << c.code;
    }
}

}
}
