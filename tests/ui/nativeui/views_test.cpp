/*
 * Tests the native UI plugin's toasts, waiting views, menus, image previews and title bar. Each
 * test drives the plugin through the fixture's call or callSync, then checks the views it made and
 * the callback answers recorded for each page. Each fixture class adds a helper that builds one
 * action's script arguments. Where needed, the helper also finds the resulting view as the newest
 * subview of its type. Timed behaviour is reached by advancing the fixture's loop by a few tenths
 * of a second past a delay.
 */
#include "platform/foundation/file_manager.h"
#include "platform/foundation/foundation_version.h"
#include "platform/uikit/ui_application.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/testing/test_app.h"
#include "runtime/ui/h5k_ui_toast.h"
#include "runtime/ui/h5k_ui_toast_window.h"
#include "runtime/ui/tg_native_image_slider_view.h"
#include "runtime/ui/tmb_ui_waiting_view.h"
#include "runtime/window/qn_dv_nav_menu_store.h"
#include "runtime/window/tmb_app_menu_view.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/ui/nativeui/native_ui_fixture.h"

#include <gtest/gtest.h>

namespace nativeuitest {
namespace {

// Walks the subviews from the back, so the most recently added view of type T wins. Returns
// nullptr when none matches, which lets callers assert that something was made.
template<class T>
Ref<T> lastSubview(uikit::UIView& view)
{
    for (auto it = view.subviews().rbegin(); it != view.subviews().rend(); ++it)
        if (auto found = objc::ref_cast<T>(*it))
            return found;
    return nullptr;
}

class Toasts : public NativeUIFixture {
protected:
    // Sends callback id "cb" with the arguments [message, options]. Returns the newest toast on
    // the main window.
    Ref<H5KUIToast> toast(Value options, std::string message = "Saved")
    {
        call("toast", Value::array({ "cb", Value::array({ std::move(message), std::move(options) }) }));
        return lastSubview<H5KUIToast>(*window);
    }
};

// Each case sets one option and reads back one property. Worked values from the table: only the
// text "LONG", in any case, gives 3.5 s, while the number 3500 keeps the 2.0 s default. "middle"
// falls back to centre alignment, "20px" is read as 20 and style 1 selects block layout. "#ff0000"
// becomes rgba8 0xFF0000FF, with full alpha in the low byte.
TEST_F(Toasts, OptionsSetTheToast)
{
    using Setting = std::function<Value(H5KUIToast&)>;
    struct Case {
        char const* name;
        Value options;
        Setting read;
        Value expected;
    } const cases[] = {
        { "short by default", Value::dictionary({}), [](H5KUIToast& t) { return Value(t.autoHideTime()); }, 2.0 },
        { "long in any case", Value::dictionary({ { "duration", "LONG" } }), [](H5KUIToast& t) { return Value(t.autoHideTime()); }, 3.5 },
        { "long only as a text", Value::dictionary({ { "duration", 3500 } }), [](H5KUIToast& t) { return Value(t.autoHideTime()); }, 2.0 },
        { "top", Value::dictionary({ { "verticalAlign", "Top" } }), [](H5KUIToast& t) { return Value(t.verticalAlignment()); }, H5KUIToastVerticalAlignmentTop },
        { "centre", Value::dictionary({ { "verticalAlign", "center" } }), [](H5KUIToast& t) { return Value(t.verticalAlignment()); }, H5KUIToastVerticalAlignmentCenter },
        { "bottom keeps the default", Value::dictionary({ { "verticalAlign", "bottom" } }), [](H5KUIToast& t) { return Value(t.verticalAlignment()); },
            H5KUIToastVerticalAlignmentBottom },
        { "left", Value::dictionary({ { "align", "LEFT" } }), [](H5KUIToast& t) { return Value(t.alignment()); }, H5KUIToastAlignmentLeft },
        { "right", Value::dictionary({ { "align", "right" } }), [](H5KUIToast& t) { return Value(t.alignment()); }, H5KUIToastAlignmentRight },
        { "other keeps the default", Value::dictionary({ { "align", "middle" } }), [](H5KUIToast& t) { return Value(t.alignment()); }, H5KUIToastAlignmentCenter },
        { "inline", Value::dictionary({ { "style", "Inline" } }), [](H5KUIToast& t) { return Value(t.layoutMode()); }, H5KUIToastLayoutModeInline },
        { "block", Value::dictionary({ { "style", 1 } }), [](H5KUIToast& t) { return Value(t.layoutMode()); }, H5KUIToastLayoutModeBlock },
        { "icon size", Value::dictionary({ { "iconWidth", "20px" }, { "iconHeight", 12 } }),
            [](H5KUIToast& t) { return Value::array({ t.imageSize().width, t.imageSize().height }); }, Value::array({ 20.0, 12.0 }) },
        { "background", Value::dictionary({ { "background", "#ff0000" } }), [](H5KUIToast& t) { return Value(static_cast<std::int64_t>(t.bkColor()->rgba8())); },
            static_cast<std::int64_t>(0xFF0000FF) },
        { "rich text", Value::dictionary({ { "type", "RichText" }, { "richTextStyle", Value::dictionary({ { "color", "red" } }) } }),
            [](H5KUIToast& t) { return Value::array({ t.isRichText(), t.richTextStyle() }); },
            Value::array({ true, Value::dictionary({ { "color", "red" } }) }) },
    };
    // Every case also checks that the message label and the owning page id come through unchanged.
    for (auto const& c : cases) {
        auto made = toast(c.options);
        ASSERT_TRUE(made) << c.name;
        EXPECT_EQ(c.read(*made), c.expected) << c.name;
        EXPECT_EQ(made->labelText(), "Saved");
        // The toast records the id of the page whose script made it; here that is the main frame.
        EXPECT_EQ(made->jsContextWebviewId(), mainFrame()->frameID());
        // Hidden at once so toasts from earlier cases do not stay on the window.
        made->hide(false);
    }
}

// A default toast lasts 2.0 s, so advancing 2.3 s must see it gone without any close call.
TEST_F(Toasts, AToastGoesByItselfOrAtOnceWhenClosed)
{
    auto shown = toast({});
    EXPECT_TRUE(shown->isShowing());
    loop.advance(2.3);
    EXPECT_FALSE(shown->superview());

    // A long toast would last 3.5 s, so its removal here can only come from closeToast.
    auto closed = toast(Value::dictionary({ { "duration", "long" } }));
    call("closeToast", Value::array({}));
    EXPECT_FALSE(closed->superview());
    // A second closeToast with no toast showing is sent only to show that it runs through without
    // trouble.
    call("closeToast", Value::array({}));
}

// With this foundation version set, the toast goes into its own H5KUIToastWindow sized to the
// window stack's bounds, not onto the main window.
TEST_F(Toasts, OlderSystemsShowTheToastInAWindowOfItsOwn)
{
    foundation::setFoundationVersionNumber(1047.25);
    toast({}, "old");
    ASSERT_EQ(H5KUIToastWindow::shownWindows().size(), 1u);
    auto toastWindow = H5KUIToastWindow::shownWindows()[0];
    EXPECT_EQ(toastWindow->toast()->labelText(), "old");
    EXPECT_EQ(toastWindow->frame(), stack()->bounds());
    call("closeToast", Value::array({}));
    // The toast window is checked as hidden, and dropped from the shown list, only after the loop
    // has gone idle.
    loop.runUntilIdle();
    EXPECT_TRUE(toastWindow->isHidden());
    EXPECT_TRUE(H5KUIToastWindow::shownWindows().empty());
}

class WaitingViews : public NativeUIFixture {
protected:
    // Sends UUID "w1", title "Loading", the options and then the callback id, in that order. A
    // null frame targets the main page, which the tests below rely on.
    void open(std::string const& callbackId, Value options = {}, Ref<TMBCoreAppFrame> frame = nullptr)
    {
        call("WaitingView", Value::array({ "w1", Value::array({ "Loading", std::move(options), callbackId }) }), frame);
    }
};

// Only one waiting view exists per page. A second open keeps the first view, and its callback is
// never answered.
TEST_F(WaitingViews, OnePerPageClosedByScriptAnsweringZero)
{
    open("wait", Value::dictionary({ { "modal", false } }));
    auto view = plugin()->waitingView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->superview(), window);
    EXPECT_EQ(view->detailsLabelText(), "Loading");
    EXPECT_EQ(view->waitingOptions(), Value::dictionary({ { "modal", false } }));
    EXPECT_EQ(view->UUID(), "w1");

    open("second");
    EXPECT_EQ(plugin()->waitingView(), view) << "a second one changes nothing";
    // The UUID given to setTitle is not matched; the page's single view is retitled.
    call("WaitingView_setTitle", Value::array({ "any uuid", Value::array({ "Almost" }) }));
    EXPECT_EQ(view->detailsLabelText(), "Almost");

    call("WaitingView_close", Value::array({}));
    // Closing answers 0 to the first open's callback and drops the view from both the window and
    // the plugin.
    EXPECT_EQ(messages("wait"), (std::vector<Value> { 0 }));
    EXPECT_FALSE(view->superview());
    EXPECT_FALSE(plugin()->waitingView());
    EXPECT_TRUE(answers("second").empty());
}

// With "padlock" set, a tap hides the view. After its 0.31 s hide delay the callback gets 0, just
// as with an explicit close.
TEST_F(WaitingViews, HidingItselfAnswersZeroToo)
{
    open("wait", Value::dictionary({ { "padlock", true } }));
    plugin()->waitingView()->tap();
    loop.advance(0.31);
    EXPECT_EQ(messages("wait"), (std::vector<Value> { 0 }));
    EXPECT_FALSE(plugin()->waitingView());
}

// Each page's answer goes to that page's own recorder, so "other-wait" must not appear among the
// main page's answers.
TEST_F(WaitingViews, CloseWaitingFromOnePageClosesEveryPagesEachAnsweringItsOwnCallback)
{
    auto other = openPage();
    open("main-wait");
    open("other-wait", {}, other);
    call("closeWaiting", Value::array({}), other);
    EXPECT_EQ(messages("main-wait"), (std::vector<Value> { 0 }));
    EXPECT_EQ(messages("other-wait", other), (std::vector<Value> { 0 }));
    EXPECT_TRUE(answers("other-wait").empty()) << "not in the main page";
}

// Closing another page must not drop the callbacks still pending on this page.
TEST_F(WaitingViews, AnotherPageClosingLeavesThisPagesAnswersAlone)
{
    open("wait");
    closePage(openPage());
    call("WaitingView_close", Value::array({}));
    EXPECT_EQ(messages("wait"), (std::vector<Value> { 0 }));
}

// After the stack's frame changes to 844 by 390, onNeedLayout must resize the view to the new
// bounds.
TEST_F(WaitingViews, ItFollowsTheLayoutAndGoesSilentlyWithItsPage)
{
    open("wait");
    stack()->setFrame(CGRect { { 0, 0 }, { 844, 390 } });
    plugin()->onNeedLayout();
    EXPECT_EQ(plugin()->waitingView()->frame(), stack()->bounds());

    auto page = openPage();
    open("page-wait", {}, page);
    auto view = plugin(page)->waitingView();
    // A page closing removes its waiting view without answering that page's callback.
    closePage(page);
    EXPECT_FALSE(view->superview());
    EXPECT_TRUE(app().recorder().resultsFor(page->frameID(), "page-wait").empty());
}

class Menus : public NativeUIFixture {
protected:
    // Creates www/img so that the "img/share.png" icon below resolves to an existing file. The
    // result is ignored.
    void SetUp() override
    {
        (void)foundation::NSFileManager::defaultManager().createDirectoryAtPath(app().appFolder() / "www" / "img", true);
    }

    // Sends the menu options (title, badge, and the click callback id under its special key), then
    // the item styles, then the "chosen" callback id for item picks.
    void show(Value itemStyles, Ref<TMBCoreAppFrame> frame = nullptr)
    {
        call("showMenu", Value::array({ "cb", Value::array({ Value::dictionary({ { "title", "More" }, { "badge", true },
            { "__vexa__onclickCallbackId", "click" } }), std::move(itemStyles), "chosen" }) }), frame);
    }
};

// Every entry becomes an item, even one that is not a dictionary; the count is 4. A relative icon
// is resolved under the app's www folder. A checked item shows the bundle's selected icon. The
// text "yes" also counts as checked, and the "../../" icon that escapes the roots is dropped.
TEST_F(Menus, ItemStylesBecomeTheMenusModel)
{
    show(Value::array({ Value::dictionary({ { "title", "Share" }, { "icon", "img/share.png" } }),
        Value::dictionary({ { "title", "Mine" }, { "checked", true } }), Value::dictionary({ { "checked", "yes" }, { "icon", "../../x.png" } }),
        "not a style" }));
    auto store = stack()->showMenuStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->title(), "More");
    EXPECT_TRUE(store->badge());
    auto const& items = store->menuItemArray();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->iconPath(), (app().appFolder() / "www" / "img" / "share.png").string());
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_EQ(items[1]->iconPath(), "TamberloApi.bundle/selected_barbutton");
    EXPECT_EQ(items[2]->title(), "");
    EXPECT_EQ(items[2]->iconPath(), "TamberloApi.bundle/selected_barbutton") << "a path out of the roots is no icon";
    EXPECT_EQ(items[3]->iconPath(), "");
}

// The button answers an empty dictionary and an item answers its index. Both keep their callbacks
// so later taps can answer again.
TEST_F(Menus, TheButtonAndTheItemsAnswerAndKeepTheirCallbacks)
{
    show(Value::array({ Value::dictionary({ { "title", "a" } }), Value::dictionary({ { "title", "b" } }) }));
    auto menu = stack()->menuView();
    menu->tapButton();
    menu->chooseItem(1);
    loop.runUntilIdle();
    auto clicks = answers("click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].message(), Value::dictionary({}));
    EXPECT_TRUE(clicks[0].keepCallback());
    auto chosen = answers("chosen");
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].message(), Value::dictionary({ { "index", 1 } }));
    EXPECT_TRUE(chosen[0].keepCallback());

    // hideMenu clears both the shown state and the stored model.
    call("hideMenu", Value::array({}));
    EXPECT_FALSE(stack()->isMenuShown());
    EXPECT_FALSE(stack()->showMenuStore());
}

// The menu holds the page's plugin only weakly. After the page closes the plugin is gone, so taps
// on the menu produce no answers for that page.
TEST_F(Menus, TheMenuDoesNotKeepAGonePagesPlugin)
{
    auto page = openPage();
    Weak<TGNativeUI> weak = plugin(page);
    show(Value::array({ Value::dictionary({ { "title", "a" } }) }), page);
    closePage(page);
    EXPECT_FALSE(weak.lock());
    stack()->menuView()->tapButton();
    stack()->menuView()->chooseItem(0);
    loop.runUntilIdle();
    EXPECT_TRUE(app().recorder().resultsFor(page->frameID(), "chosen").empty());
}

class Previews : public NativeUIFixture {
protected:
    // Sends images, options and the long-press callback id. Returns the newest slider on the
    // window stack.
    Ref<TGNativeImageSliderView> preview(Value images, Value options, Value callbackId = "press")
    {
        call("previewImage", Value::array({ "cb", Value::array({ std::move(images), std::move(options), std::move(callbackId) }) }));
        return lastSubview<TGNativeImageSliderView>(*stack());
    }
};

// A single string becomes one item. A value that is neither a string nor an array, such as 7,
// gives zero items. An unknown indicator text, or a number, falls back to dots. Every preview is
// forced to fullscreen and zoomable, fills the stack, and defaults to an opaque black background.
TEST_F(Previews, OptionsChooseTheImagesTheStartAndTheIndicator)
{
    struct Case {
        char const* name;
        Value images;
        Value options;
        std::size_t count;
        std::size_t current;
        std::int64_t indicator;
        bool loops;
    } const cases[] = {
        { "one path", "a.png", Value::dictionary({}), 1, 0, TGSliderIndicatorDots, false },
        { "two, the second, no indicator", Value::array({ "a.png", "b.png" }), Value::dictionary({ { "current", 1 }, { "indicator", "none" } }), 2, 1,
            TGSliderIndicatorNone, false },
        { "numbers, looping", Value::array({ "a.png", "b.png" }), Value::dictionary({ { "indicator", "number" }, { "loop", true } }), 2, 0,
            TGSliderIndicatorNumber, true },
        { "any other indicator text", Value::array({ "a.png" }), Value::dictionary({ { "indicator", "bars" } }), 1, 0, TGSliderIndicatorDots, false },
        { "nothing usable", 7, Value::dictionary({ { "indicator", 2 } }), 0, 0, TGSliderIndicatorDots, false },
    };
    for (auto const& c : cases) {
        auto slider = preview(c.images, c.options);
        ASSERT_TRUE(slider) << c.name;
        EXPECT_EQ(slider->items().size(), c.count) << c.name;
        EXPECT_EQ(slider->currentIndex(), c.current) << c.name;
        EXPECT_EQ(slider->indicator(), c.indicator) << c.name;
        EXPECT_EQ(slider->options()["loop"].asBool(), c.loops) << c.name;
        EXPECT_EQ(slider->options()["fullscreen"], Value(true));
        EXPECT_EQ(slider->belongTo(), 2);
        EXPECT_TRUE(slider->isPreviewImage());
        EXPECT_TRUE(slider->itemsCanZooming());
        EXPECT_EQ(slider->frame(), stack()->bounds());
        EXPECT_EQ(slider->sliderBgColor()->rgba8(), 0x000000FFu) << c.name;
        // Removed so sliders from earlier cases do not pile up on the stack.
        slider->removeFromSuperview();
    }
    // Alpha 0.5 is scaled to 255 × 0.5 = 127.5 and rounds to 0x80, giving 0xFF000080.
    EXPECT_EQ(preview("a.png", Value::dictionary({ { "background", "rgba(255, 0, 0, 0.5)" } }))->sliderBgColor()->rgba8(), 0xFF000080u);
}

TEST_F(Previews, EachPreviewsLongPressAnswersItsOwnCallbackAndKeepsIt)
{
    auto first = preview("http://x.test/a.png", Value::dictionary({}), "first");
    auto second = preview(Value::array({ "b.png" }), Value::dictionary({}), "second");
    first->longPress();
    second->longPress();
    first->longPress();
    auto firsts = answers("first");
    ASSERT_EQ(firsts.size(), 2u);
    EXPECT_EQ(firsts[0].message(), Value::dictionary({ { "index", 0 }, { "url", "http://x.test/a.png" }, { "path", "" } }));
    EXPECT_TRUE(firsts[0].keepCallback());
    auto seconds = answers("second");
    ASSERT_EQ(seconds.size(), 1u);
    EXPECT_EQ(seconds[0].message()["path"], Value((app().appFolder() / "www" / "b.png").string()));

    call("closePreviewImage", Value::array({}));
    // Advancing 0.21 s lets the close finish. Only the later preview is removed, because the
    // plugin keeps just the last one.
    loop.advance(0.21);
    EXPECT_FALSE(second->superview());
    EXPECT_TRUE(first->superview()) << "only the last preview is the plugin's";
}

class TitleBar : public NativeUIFixture { };

// The title bar starts hidden. The text "NO" hides it and an empty argument list shows it. A bar
// height of 44.5 is reported as 44, because the fraction is truncated.
TEST_F(TitleBar, VisibilityAndTheTruncatedHeight)
{
    EXPECT_EQ(callSync("isTitlebarVisible", Value::array({})), Value(false));
    call("setTitlebarVisible", Value::array({ "cb", Value::array({ true }) }));
    EXPECT_EQ(callSync("isTitlebarVisible", Value::array({})), Value(true));
    call("setTitlebarVisible", Value::array({ "cb", Value::array({ "NO" }) }));
    EXPECT_TRUE(stack()->isBarHidden());
    call("setTitlebarVisible", Value::array({ "cb", Value::array({}) }));
    EXPECT_FALSE(stack()->isBarHidden()) << "visible by default";
    stack()->setBarRect({ { 0, 0 }, { 390, 44.5 } });
    EXPECT_EQ(callSync("getTitlebarHeight", Value::array({})), Value(44));
}

// Names match in any case. An unknown name or a non-text value gives Unspecified. The override is
// reset to -1 before each case so that any change shows.
TEST_F(TitleBar, TheInterfaceStyleByName)
{
    struct Case {
        Value name;
        std::int64_t style;
    } const cases[] = {
        { "DARK", uikit::UIUserInterfaceStyleDark }, { "light", uikit::UIUserInterfaceStyleLight },
        { "sepia", uikit::UIUserInterfaceStyleUnspecified }, { 2, uikit::UIUserInterfaceStyleUnspecified },
    };
    for (auto const& c : cases) {
        window->setOverrideUserInterfaceStyle(-1);
        (void)app().exec(*mainFrame(), "nativeUI", "setUiStyle", Value::array({ c.name }));
        EXPECT_EQ(window->overrideUserInterfaceStyle(), c.style) << c.name.asString();
    }
    window->setOverrideUserInterfaceStyle(-1);
    call("setUiStyle", Value::array({}));
    // Both a call with no name and a call on system version 12 must leave the override at -1.
    JTDeviceOSInfo::setSystemVersion(systemVersionCodeForMajor(12));
    call("setUiStyle", Value::array({ "dark" }));
    EXPECT_EQ(window->overrideUserInterfaceStyle(), -1) << "no name, or before iOS 13: nothing";
}

}
}
