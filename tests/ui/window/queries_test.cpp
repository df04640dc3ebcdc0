/*
 * Tests the UI plugin's read-only queries: safe-area insets (both the pure computation and the
 * action), the script text that describes a window or its options, window descriptors and lookups,
 * visibility, metrics, the rendered-content check, options kept only in streamed apps, and finding
 * a view by id. Most tests go through `query`, which makes a synchronous syncExecMethod call from
 * the main frame and returns the answer inside it. The fixture opens window "W1" first. The
 * rendered-content test changes the shared screen scale and sets it again before it ends.
 */
#include "platform/foundation/boxing.h"
#include "platform/uikit/ui_image.h"
#include "platform/uikit/ui_image_view.h"
#include "platform/uikit/ui_screen.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/pluginhost/tmb_sync_value.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/ui/window/window_fixture.h"
#include "ui/window/safe_area.h"

namespace uitest {
namespace {

// Compares all four edges exactly, since the cases expect whole numbers.
bool sameInsets(UIEdgeInsets const& a, UIEdgeInsets const& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Each case gives the computation's input and the device and web insets it must produce; the web
// insets come out empty when the web view starts below the bar, when there is no window rectangle,
// or when the orientation is 0.
TEST(SafeArea, WebAndDeviceInsetsByOrientationAndDevice)
{
    CGSize const portrait { 390, 844 };
    CGSize const landscape { 844, 390 };
    struct Case {
        char const* name;
        ui::SafeAreaInput input;
        UIEdgeInsets device;
        UIEdgeInsets web;
    } const cases[] = {
        { "portrait, notch, web view over the screen", { 1, true, false, false, { 44, 0, 34, 0 }, portrait, CGRect { {}, portrait } },
            { 44, 0, 34, 0 }, { 44, 0, 34, 0 } },
        { "landscape, notch", { 3, true, false, false, { 0, 44, 21, 44 }, landscape, CGRect { {}, landscape } }, { 0, 44, 21, 44 },
            { 0, 44, 21, 44 } },
        { "landscape the other way, a pad below the bar", { 4, true, true, true, { 24, 0, 20, 0 }, landscape, CGRect { {}, landscape } },
            { 24, 0, 20, 0 }, { 24, 0, 20, 0 } },
        { "portrait without bottom inset, web view below the bar",
            { 2, true, false, false, { 20, 0, 0, 0 }, portrait, CGRect { { 0, 20 }, { 390, 824 } } }, { 20, 0, 0, 0 }, {} },
        { "before iOS 11", { 1, false, false, false, { 44, 0, 34, 0 }, portrait, CGRect { {}, portrait } }, { 20, 0, 0, 0 },
            { 20, 0, 0, 0 } },
        { "landscape without notch, pad below the bar", { 3, true, true, true, {}, landscape, CGRect { {}, landscape } },
            { 20, 0, 0, 0 }, { 20, 0, 0, 0 } },
        { "landscape without notch", { 3, true, false, false, {}, landscape, CGRect { {}, landscape } }, {}, {} },
        { "no window: nothing reaches past", { 1, true, false, false, { 44, 0, 34, 0 }, portrait, std::nullopt }, { 44, 0, 34, 0 }, {} },
        { "unknown orientation", { 0, true, false, false, { 44, 0, 34, 0 }, portrait, CGRect { {}, portrait } }, {}, {} },
    };
    // The device and web insets are checked apart, since several cases differ only in one of them.
    for (auto const& c : cases) {
        auto const answer = ui::safeAreaInsets(c.input);
        EXPECT_TRUE(sameInsets(answer.device, c.device)) << c.name;
        EXPECT_TRUE(sameInsets(answer.web, c.web)) << c.name;
    }
}

class Queries : public WindowFixture {
protected:
    void SetUp() override
    {
        start();
        w = makeWindow("W1");
    }

    std::optional<Value> query(std::string const& action, Value P)
    {
        auto answer = app().execSync(*mainFrame(), "UI", "syncExecMethod", Value::array({ "UI", action, std::move(P) }));
        EXPECT_TRUE(answer) << action;
        return answer ? *answer : std::nullopt;
    }

    Ref<TMBCoreAppFrame> w;
};

TEST_F(Queries, TheSafeAreaActionReadsTheEngineAndTheWindow)
{
    // With engine insets of 44 top and 34 bottom and both the window and the web view covering the
    // whole portrait screen, the web and device insets match.
    TMBCore::Instance()->setWindowSafeAreaInsets({ 44, 0, 34, 0 });
    w->setFrame({ { 0, 0 }, { 390, 844 } });
    w->webEngine()->webview()->setFrame({ { 0, 0 }, { 390, 844 } });
    auto answer = query("getSafeAreaInsets", Value::array({ "W1" }));
    EXPECT_EQ(answer, std::optional<Value>(Value::dictionary({ { "top", 44.0 }, { "left", 0.0 }, { "bottom", 34.0 }, { "right", 0.0 },
        { "deviceTop", 44.0 }, { "deviceLeft", 0.0 }, { "deviceBottom", 34.0 }, { "deviceRight", 0.0 } })));
}

// The answer is script text: a name or id cannot end its literal.
TEST_F(Queries, TheSelfWindowTextEscapesIdAndName)
{
    // Quotes, backslashes and line breaks in the id or name are escaped so the quoted literal
    // cannot end early; an empty name prints as '(null)'.
    struct Case {
        char const* id;
        char const* name;
        char const* text;
    } const cases[] = {
        { "W1", "list", "{'uuid':'W1', 'id':'list'}" },
        { "W1", "", "{'uuid':'W1', 'id':'(null)'}" },
        { "W1", "it's", "{'uuid':'W1', 'id':'it\\'s'}" },
        { "x'+alert(1)+'", "a\\b\n\xE2\x80\xA8", "{'uuid':'x\\'+alert(1)+\\'', 'id':'a\\\\b\\n\\u2028'}" },
    };
    for (auto const& c : cases) {
        // Reuses W1 for the cases that name it and makes a window for any other id.
        auto frame = window(c.id) ? window(c.id) : makeWindow(c.id);
        frame->setViewName(c.name);
        EXPECT_EQ(query("getSelfWindow", Value::array({ c.id })), std::optional<Value>(Value(c.text))) << c.text;
    }
    // An unknown window gives no answer at all, not a text.
    EXPECT_EQ(query("getSelfWindow", Value::array({ "nobody" })), std::nullopt);
}

TEST_F(Queries, TheOptionTextIsScriptThatAnswersTheOptions)
{
    w->setViewName("list");
    w->setOptions(Value::Dictionary { { "title", "a\xE2\x80\xA8" "b\xE2\x80\xA9" } });
    auto text = query("getOption", Value::array({ "W1" }));
    ASSERT_TRUE(text);
    // The options are serialized as JSON inside a function, with uuid and id added after the given
    // keys, and the special characters are escaped.
    EXPECT_EQ(text->asString(), "(function(){return {\"title\":\"a\\u2028b\\u2029\",\"uuid\":\"W1\",\"id\":\"list\"};})();");
    // Evaluating the text gives back the title unchanged.
    auto evaluated = app().evaluate(*mainFrame(), text->asString());
    EXPECT_EQ(foundation::unbox(evaluated.result)["title"], Value("a\xE2\x80\xA8" "b\xE2\x80\xA9"));
}

TEST_F(Queries, DescriptorsAndLookups)
{
    w->setViewName("list");
    w->setUserData(Value::dictionary({ { "k", 1 } }));
    auto child = makeWindow("child");
    // The child has no view name and user data that is not a dictionary, so its descriptor has a
    // null id and empty extras.
    child->setUserData("not a dictionary");
    act("append", Value::array({ "W1", Value::array({ "frame", "child" }) }));
    Value const d1 = Value::dictionary({ { "uuid", "W1" }, { "id", "list" }, { "extras", Value::dictionary({ { "k", 1 } }) } });
    Value const dc = Value::dictionary({ { "uuid", "child" }, { "id", nullptr }, { "extras", Value::Dictionary() } });
    EXPECT_EQ(query("currentWebview", Value::array({ "W1" })), std::optional<Value>(d1));
    EXPECT_EQ(query("findWindowByName", Value::array({ nullptr, Value::array({ "list" }) })), std::optional<Value>(d1));
    EXPECT_EQ(query("findWindowByName", Value::array({ nullptr })), std::optional<Value>(Value()));
    EXPECT_EQ(query("parent", Value::array({ "child" })), std::optional<Value>(d1));
    EXPECT_EQ(query("children", Value::array({ "W1" })),
        std::optional<Value>(Value::array({ Value::dictionary({ { "uuid", "child" }, { "extras", Value::Dictionary() } }) })));
    // W1 was opened from the main frame, so its opener and the launch page are both that frame.
    EXPECT_EQ(query("opener", Value::array({ "W1" }))->operator[]("uuid"), Value(mainID()));
    EXPECT_EQ(query("getLaunchWebview", Value())->operator[]("uuid"), Value(mainID()));
    auto all = query("enumWindow", Value());
    ASSERT_TRUE(all && all->isArray());
    // Three windows: the main frame, W1 and its child, in that order.
    EXPECT_EQ(all->size(), 3u);
    EXPECT_EQ((*all)[2], dc);
    EXPECT_EQ(query("getTitle", Value::array({ "W1" })), std::optional<Value>(Value("")));
    EXPECT_EQ(query("getUrl", Value::array({ "nobody" })), std::optional<Value>(Value("")));
    // An unknown window answers an empty URL, but a request with no arguments answers nothing.
    EXPECT_EQ(query("getUrl", Value::array({})), std::nullopt);
}

TEST_F(Queries, TheRuntimesControlFramesAreLeftOutOfTheEnumerationButFoundById)
{
    // Only a uuid starting with "HideControl-" in that exact case is left out; the lowercase one
    // is still listed.
    makeWindow("control")->setViewUUID("HideControl-1");
    makeWindow("almost")->setViewUUID("hidecontrol-2");
    std::vector<Value> ids;
    auto const all = query("enumWindow", Value());
    ASSERT_TRUE(all && all->isArray());
    for (auto const& descriptor : all->asArray())
        ids.push_back(descriptor["uuid"]);
    EXPECT_EQ(ids, (std::vector<Value> { Value(mainID()), Value("W1"), Value("almost") }));
    EXPECT_EQ(query("currentWebview", Value::array({ "control" }))->operator[]("uuid"), Value("control"));
}

TEST_F(Queries, VisibilityNeedsAShownWindowThatIsNotTheLaunchPage)
{
    EXPECT_EQ(query("isVisible", Value::array({ "W1" })), std::optional<Value>(Value(false))) << "hidden";
    act("show", Value::array({ "W1", Value::array({ "none", 0 }) }));
    loop.advance(0.1);
    EXPECT_EQ(query("isVisible", Value::array({ "W1" })), std::optional<Value>(Value(true)));
    EXPECT_EQ(query("isVisible", Value::array({ mainID() })), std::optional<Value>(Value(false))) << "the launch page";
    EXPECT_EQ(query("isVisible", Value::array({})), std::optional<Value>(Value()));
    EXPECT_EQ(query("needTouchEvent", Value::array({ "W1" })), std::optional<Value>(Value(false)));
    // needTouchEvent answers false but counts one request on the window.
    EXPECT_EQ(w->touchRequests(), 1);
}

TEST_F(Queries, MetricsAnswerTheWindowsRectangle)
{
    w->setFrame({ { 10, 20 }, { 300.5, 400 } });
    act("getMetrics", Value::array({ "W1", Value::array({ "cbm" }) }));
    // An unknown window sends no answer, so only one arrives.
    act("getMetrics", Value::array({ "nobody", Value::array({ "cbm" }) }));
    auto answers = results("cbm");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].message(), Value::dictionary({ { "left", 10.0 }, { "top", 20.0 }, { "width", 300.5 }, { "height", 400.0 } }));
}

// A 30 x 30 web view showing a page with a black band at the top.
TEST_F(Queries, TheRenderedCheckLooksAtTheRegionItNames)
{
    // Scale 1 makes one point one pixel, so the 30 x 30 view maps onto the 30 x 30 image.
    uikit::UIScreen::mainScreen()->setScale(1);
    auto webview = objc::ref_cast<uikit::UIImageView>(w->webEngine()->webview());
    ASSERT_TRUE(webview);
    webview->setFrame({ { 0, 0 }, { 30, 30 } });
    struct Case {
        char const* name;
        bool drawn;
        Value type;
        bool rendered;
    } const cases[] = {
        { "blank page", false, nullptr, false },
        { "drawn: whole page", true, nullptr, true },
        { "drawn: top", true, "top", true },
        { "drawn: bottom", true, "bottom", false },
        { "drawn: center", true, "center", false },
        { "drawn: a type outside the map checks the whole", true, "middle", true },
    };
    // The image starts all white; the first 30 * 5 * 4 bytes, the top five rows, become opaque
    // black by zeroing every byte except each pixel's last.
    std::vector<std::uint8_t> pixels(30 * 30 * 4, 0xff);
    for (std::size_t i = 0; i < 30 * 5 * 4; ++i)
        pixels[i] = (i % 4 == 3) ? 0xff : 0;
    auto banded = uikit::UIImage::imageWithRGBA(30, 30, pixels);
    // The band is at the top, so only the whole page and the top region count as rendered; with no
    // image nothing is rendered.
    for (auto const& c : cases) {
        app().recorder().clear();
        webview->setImage(c.drawn ? banded : nullptr);
        act("checkRenderedContent", Value::array({ nullptr, Value::array({ "W1", "cbr", Value::dictionary({ { "type", c.type } }) }) }));
        auto answers = results("cbr");
        ASSERT_EQ(answers.size(), 1u) << c.name;
        EXPECT_EQ(answers[0].message(), Value::dictionary({ { "rendered", c.rendered } })) << c.name;
    }
    act("checkRenderedContent", Value::array({ nullptr, Value::array({ "nobody", "cbmissing" }) }));
    ASSERT_EQ(results("cbmissing").size(), 1u);
    // An unknown window fails with status 2 and code -99.
    EXPECT_EQ(results("cbmissing")[0].status(), 2);
    EXPECT_EQ(results("cbmissing")[0].message()["code"], Value(-99));
    // The screen is shared, so its scale is set again before the test ends.
    uikit::UIScreen::mainScreen()->setScale(3);
}

TEST_F(Queries, FavouriteAndShareOptionsOnlyInStreamedApps)
{
    act("setFavoriteOptions", Value::array({ "W1", Value::array({ Value::dictionary({ { "title", "t" } }) }) }));
    // Before setDrovel(true) the favourite options are neither stored nor answered.
    EXPECT_TRUE(w->mFavoriteOptions().isNull());
    EXPECT_EQ(scriptValue(plugin()->JSWindow_getFavoriteOptions(foundation::box(Value::array({ "W1" })))), std::optional<Value>(Value()));
    app().app()->setDrovel(true);
    act("setFavoriteOptions", Value::array({ "W1", Value::array({ Value::dictionary({ { "title", "t" } }) }) }));
    act("setShareOptions", Value::array({ "W1", Value::array({ Value::dictionary({ { "href", "h" } }) }) }));
    EXPECT_EQ(scriptValue(plugin()->JSWindow_getFavoriteOptions(foundation::box(Value::array({ "W1" })))),
        std::optional<Value>(Value::dictionary({ { "title", "t" } })));
    EXPECT_EQ(scriptValue(plugin()->JSWindow_getShareOptions(foundation::box(Value::array({ "W1" })))),
        std::optional<Value>(Value::dictionary({ { "href", "h" } })));
    // A non-string window id answers null.
    EXPECT_EQ(scriptValue(plugin()->JSWindow_getShareOptions(foundation::box(Value::array({ 5 })))), std::optional<Value>(Value()));
    // Setting with no arguments clears the stored share options.
    act("setShareOptions", Value::array({ "W1", Value::array({}) }));
    EXPECT_TRUE(w->mShareOptions().isNull());
}

TEST_F(Queries, ACreatedViewIsFoundByItsId)
{
    makeView("v");
    auto found = scriptValue(plugin()->TGUI::JSWindow_findViewById(foundation::box(Value::array({ "W1", Value::array({ "v" }) }))));
    // The descriptor has the view's identity, its uuid and its empty option dictionary.
    EXPECT_EQ(found, std::optional<Value>(Value::dictionary({ { "identity", "test" }, { "uuid", "v" }, { "option", Value::Dictionary() } })));
    EXPECT_FALSE(plugin()->TGUI::JSWindow_findViewById(foundation::box(Value::array({ "W1", Value::array({ "nobody" }) }))));
    // An unknown view id and a missing id array both answer no object.
    EXPECT_FALSE(plugin()->TGUI::JSWindow_findViewById(foundation::box(Value::array({ "W1" }))));
}

}
}
