/*
 * Tests the runtime's waiting overlay and native image slider through a shared UI fixture that
 * provides a root view, a window, a recording delegate and a loop whose time each test advances.
 * Waiting-view tests build a shown view with the fixture helper, act on it, then advance the loop
 * past the fade before checking delegate calls, layout or rendered pixels. Slider tests build
 * views from an options dictionary inside a temporary sandbox. Image addresses in those tests
 * resolve against the sandbox's www folder.
 */
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/ui/tg_native_image_slider_view.h"
#include "runtime/ui/tmb_ui_waiting_view.h"
#include "platform/uikit/render.h"
#include "tests/runtime/ui/ui_fixture.h"
#include "tests/support/pixel_probes.h"

#include <gtest/gtest.h>

namespace runtimeuitest {
namespace {

using Calls = std::vector<std::string>;
using foundation::Value;

class RuntimeWaitingView : public RuntimeUIFixture {
protected:
    // Sets the delegate and the options before show(true), so the animated show and any later hide
    // already use them. The view is added to the root view it covers before it is shown.
    Ref<TMBUIWaitingView> shown(Value options)
    {
        auto view = objc::make<TMBUIWaitingView>()->initWithView(root->view());
        view->setWaitingViewDelegate(delegate);
        view->setWaitingOptions(std::move(options));
        root->view()->addSubview(view);
        view->show(true);
        return view;
    }
};

TEST_F(RuntimeWaitingView, HidingTellsTheDelegateOnceAfterTheFade)
{
    auto view = shown({});
    EXPECT_FALSE(view->isHidden());
    // Two hides in a row must give one report, and only after the loop has run past the fade.
    view->hide(true);
    view->hide(true);
    EXPECT_TRUE(delegate->calls.empty());
    loop.advance(0.31);
    EXPECT_EQ(delegate->calls, (Calls { "hudWasHidden" }));
    EXPECT_EQ(delegate->senders[0], view);
    EXPECT_TRUE(view->isHidden());
}

TEST_F(RuntimeWaitingView, ATapHidesItOnlyWithThePadlockOption)
{
    // The fixture's delegate is shared by every view this loop makes, so its calls are cleared on
    // each pass. With padlock true a tap hides the view and reports once; with false it reports
    // nothing.
    for (bool padlock : { false, true }) {
        delegate->calls.clear();
        auto view = shown(Value::dictionary({ { "padlock", padlock } }));
        view->tap();
        loop.advance(0.31);
        EXPECT_EQ(delegate->calls.size(), padlock ? 1u : 0u) << padlock;
    }
}

TEST_F(RuntimeWaitingView, ItLaysItsBoxOutInANewFrame)
{
    // With modal false the cover must be fully clear. Laying out in an 844 by 390 frame must
    // centre the box, so its mid X is 844 / 2 = 422.
    auto view = shown(Value::dictionary({ { "modal", false } }));
    view->setDetailsLabelText("Loading");
    EXPECT_EQ(view->backgroundColor()->alpha(), 0) << "not modal: a clear cover";
    view->autoLayout({ { 0, 0 }, { 844, 390 } });
    CGRect const box = view->subviews()[0]->frame();
    EXPECT_EQ(uikit::CGRectGetMidX(box), 422);
    EXPECT_EQ(view->detailsLabelText(), "Loading");
}

TEST_F(RuntimeWaitingView, ItsIndicatorTurnsAboveItsTextInTheirColour)
{
    // Counts a pixel as the option's green when its green channel is above 0x80 and its red is
    // below 0x60, which also admits blended edges.
    auto const green = [](std::uint32_t p) { return testsupport::greenOf(p) > 0x80 && testsupport::redOf(p) < 0x60; };
    auto view = shown(Value::dictionary({ { "color", "#00FF00" } }));
    view->setDetailsLabelText("Loading");
    auto image = uikit::renderViewToImage(root->view().get(), 1);
    ASSERT_TRUE(image);
    CGRect const box = view->subviews()[0]->frame();
    // Renders at scale 1, so points are pixels. This turns offsets from the box top into a region
    // across the box's whole width.
    auto band = [&](CGFloat top, CGFloat bottom) {
        return testsupport::PixelRegion { static_cast<int>(box.origin.x), static_cast<int>(box.origin.y + top),
            static_cast<int>(uikit::CGRectGetMaxX(box)), static_cast<int>(box.origin.y + bottom) };
    };
    EXPECT_EQ(testsupport::pixelsIn(*image, band(0, 20), green), 0) << "room above the wheel";
    EXPECT_GT(testsupport::pixelsIn(*image, band(20, 70), green), 100) << "the wheel's spokes";
    EXPECT_GT(testsupport::pixelsIn(*image, band(80, box.size.height), green), 30) << "the text below it";

    view->hide(false);
    EXPECT_EQ(testsupport::pixelsIn(*uikit::renderViewToImage(root->view().get(), 1), band(20, 70), green), 0);
}

class RuntimeSlider : public RuntimeUIFixture {
protected:
    RuntimeSlider() { (void)foundation::NSFileManager::defaultManager().createDirectoryAtPath(www / "img", true); }

    // The base-address key is a file URL of www with a trailing slash. The path context names www
    // and the sandbox's doc folder as the roots an image path may resolve into.
    Ref<TGNativeImageSliderView> slider(Value images, Value current = 0, Value indicator = 1, bool loop = false)
    {
        auto view = objc::make<TGNativeImageSliderView>()->initWithOptions(Value::dictionary({ { "loop", loop },
            { "fullscreen", true }, { std::string(g_tmb_string_baseURL), "file://" + www.string() + "/" }, { "images", images },
            { "current", current }, { "indicator", indicator } }));
        view->setPathContext({ www, sandbox.sandbox().home() / "doc" });
        view->setDelegate(delegate);
        return view;
    }

    // Declared before www, which is built from it. Members initialise in declaration order, so
    // swapping the two would read the home folder of a sandbox not yet made.
    foundation::TemporarySandbox sandbox;
    std::filesystem::path www = sandbox.sandbox().home() / "www";
};

TEST_F(RuntimeSlider, AddressesResolveToFilesOrStayWebAddresses)
{
    auto view = slider(Value::array({ Value::dictionary({ { "src", "img/a.png" } }), Value::dictionary({ { "src", "https://x.test/b.png" } }),
        Value::dictionary({ { "src", "../../outside.png" } }) }));
    auto const& items = view->items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].path, (www / "img" / "a.png").string());
    EXPECT_EQ(items[0].url, "file://" + (www / "img" / "a.png").string());
    EXPECT_EQ(items[1].url, "https://x.test/b.png");
    EXPECT_EQ(items[1].path, "");
    EXPECT_EQ(items[2].path, "") << "a path out of the roots maps nothing";
}

TEST_F(RuntimeSlider, TheCurrentImageTheIndicatorAndLooping)
{
    auto const three = Value::array({ Value::dictionary({ { "src", "a" } }), Value::dictionary({ { "src", "b" } }), Value::dictionary({ { "src", "c" } }) });
    // Each case starts three images at current, swipes to swipeTo and expects the shown index and
    // text. Indicator 2 gives the one-based position, so index 1 reads 2/3. Indicator 1 gives one
    // mark per image with the shown one filled, and 0 gives no text. Looping wraps -1 to 2 and 3
    // to 0. Without looping, start 9 and a swipe to -1 still end on 2.
    struct Case {
        Value current;
        Value indicator;
        bool loop;
        std::int64_t swipeTo;
        std::size_t shown;
        std::string text;
    } const cases[] = {
        { 1, 2, false, 1, 1, "2/3" },
        { 9, 2, false, -1, 2, "3/3" },
        { 0, 1, false, 1, 1, "\u25CB\u25CF\u25CB" },
        { 0, 0, true, -1, 2, "" },
        { 2, 2, true, 3, 0, "1/3" },
    };
    for (auto const& c : cases) {
        auto view = slider(three, c.current, c.indicator, c.loop);
        view->showImageAtIndex(c.swipeTo);
        EXPECT_EQ(view->currentIndex(), c.shown) << c.swipeTo;
        EXPECT_EQ(view->indicatorText(), c.text) << c.swipeTo;
    }
}

TEST_F(RuntimeSlider, ALongPressTellsTheShownImageAndExitingTakesItAway)
{
    auto view = slider(Value::array({ Value::dictionary({ { "src", "a.png" } }), Value::dictionary({ { "src", "http://x.test/b" } }) }), 1);
    window->addSubview(view);
    view->longPress();
    EXPECT_EQ(delegate->calls, (Calls { "longPress 1 http://x.test/b " }));
    EXPECT_EQ(delegate->senders[0], view);

    // Leaving browser mode keeps the view in its superview until the loop has run 0.21 s.
    view->exitBroswerMode();
    EXPECT_TRUE(view->superview());
    loop.advance(0.21);
    EXPECT_FALSE(view->superview());
}

}
}
