/*
 * Creates native views, windows and window groups through the UI plugin and checks what each
 * leaves behind. The fixture's app holds www/sub/page.js, which sets loaded to "yes". Views are
 * kept under their uuid in the plugin, windows and groups in the window stack under their ids.
 * Arguments that are too short, of the wrong type or naming an ambiguous id create nothing.
 */
#include "platform/foundation/boxing.h"
#include "runtime/constants/tmb_strings.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_webview_group.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/ui/window/window_fixture.h"

namespace uitest {
namespace {

class Creation : public WindowFixture {
protected:
    void SetUp() override { start(optionsWithPage()); }

    static runtime::testing::TestApp::Options optionsWithPage()
    {
        runtime::testing::TestApp::Options options;
        options.files = { { "www/sub/page.js", "var loaded = 'yes';" } };
        return options;
    }
};

TEST_F(Creation, ACreatedViewIsKeptUnderItsIdWithWhatTheScriptGave)
{
    // The inner array is type, uuid, options and callback id. The uuid is the key for createdView,
    // and the options' "id" becomes viewName.
    act("createView", Value::array({ nullptr, Value::array({ "test", "v1", Value::dictionary({ { "id", "named" }, { "top", 4 } }), "cb7" }) }));

    auto view = objc::ref_cast<UITestView>(plugin()->createdView("v1"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->viewName(), "named");
    EXPECT_EQ(view->viewUUID(), "v1");
    EXPECT_EQ(view->jsCallbackId(), "cb7");
    EXPECT_EQ(view->identity(), "test");
    EXPECT_EQ(view->options()["top"], Value(4));
    EXPECT_EQ(view->JSContext(), Ref<NSObject>(plugin()));
    EXPECT_FALSE(view->superview()) << "creating does not place the view";
}

TEST_F(Creation, ALaterViewUnderTheSameIdReplacesTheEntryOnly)
{
    auto first = makeView("v1");
    act("append", Value::array({ mainID(), Value::array({ "view", "v1" }) }));
    // A second view under "v1" takes the plugin's entry; the first stays a subview of the main
    // frame, where append put it.
    auto second = makeView("v1");

    EXPECT_NE(first, second);
    EXPECT_EQ(plugin()->createdView("v1"), Ref<TMBNView>(second));
    EXPECT_EQ(first->superview(), Ref<uikit::UIView>(mainFrame())) << "the earlier view stays where it was placed";
}

TEST_F(Creation, ViewsThatCannotBeMadeLeaveNoEntry)
{
    struct Case {
        char const* name;
        Value P;
    } const cases[] = {
        { "P of one element", Value::array({ Value::array({ "test", "v" }) }) },
        { "unknown type", Value::array({ nullptr, Value::array({ "nosuch", "v" }) }) },
        { "type not a string", Value::array({ nullptr, Value::array({ 1, "v" }) }) },
        { "empty class name", Value::array({ nullptr, Value::array({ "empty", "v" }) }) },
        { "class is no native view", Value::array({ nullptr, Value::array({ "plainview", "v" }) }) },
    };
    // Each bad argument shape leaves no view under "v": too few elements, an unknown or non-string
    // type, a type with an empty class name, or a class that is no native view.
    for (auto const& c : cases) {
        act("createView", c.P);
        EXPECT_FALSE(plugin()->createdView("v")) << c.name;
    }
}

TEST_F(Creation, ANewWindowIsHiddenAndReportsToItsOpener)
{
    // After page, options and callback come a file URL and extras. The base URL becomes the URL's
    // directory, ".../sub/index.html" to ".../sub/", and the extras key named by g_tmb_string_id
    // is dropped from userData.
    act("NWindow", Value::array({ "w1", Value::array({ "page.js", Value::dictionary({ { "top", 10 } }), "cb1",
        "file:///somewhere/sub/index.html", Value::dictionary({ { std::string(g_tmb_string_id), "dropped" }, { "kept", 1 } }) }) }));

    auto frame = window("w1");
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isHidden());
    EXPECT_EQ(frame->opener(), mainFrame());
    EXPECT_EQ(frame->options()["top"], Value(10));
    // The callback id is stored under the opener's id.
    EXPECT_EQ(frame->callBackHash()[mainID()], Value("cb1"));
    EXPECT_EQ(frame->userData(), Value::dictionary({ { "kept", 1 } }));
    EXPECT_EQ(frame->baseURL(), "file:///somewhere/sub/");
}

TEST_F(Creation, TheScriptsExtrasAreLeftAsTheyWere)
{
    // The script passes its own extras object. The window's userData lacks "id", yet the script's
    // object still has it.
    auto answer = app().evaluate(*mainFrame(),
        "var extras = { id: 'x', other: 2 };"
        "vexa.bridge.exec('UI', 'execMethod', ['NWindow', 'NWindow', ['w2', [null, {}, null, null, extras]]]);"
        "JSON.stringify(extras)");
    app().runUntilIdle();
    ASSERT_TRUE(window("w2"));
    EXPECT_EQ(window("w2")->userData(), Value::dictionary({ { "other", 2 } }));
    EXPECT_EQ(foundation::unbox(answer.result), Value(R"({"id":"x","other":2})"));
}

TEST_F(Creation, AWindowLoadsItsPageAtOnce)
{
    act("NWindow", Value::array({ "w1", Value::array({ "sub/page.js" }) }));
    // Evaluated with no loop run in between, so the page ran during the NWindow call.
    auto answer = app().evaluate(*window("w1"), "loaded");
    EXPECT_EQ(foundation::unbox(answer.result), Value("yes"));
}

TEST_F(Creation, WindowArgumentsThatCreateNothing)
{
    auto const before = stack()->allFrames().size();
    // An id with no arguments, and no value at all, both leave the frame count unchanged.
    act("NWindow", Value::array({ "w1" }));
    act("NWindow", Value());
    EXPECT_EQ(stack()->allFrames().size(), before);
}

class CreationInRunModeOne : public WindowFixture {
protected:
    void SetUp() override
    {
        runtime::testing::TestApp::Options options;
        options.runMode = 1;
        start(options);
    }
};

TEST_F(CreationInRunModeOne, PagesOpenNoWindows)
{
    // In run mode 1 no window is made under "w1".
    act("NWindow", Value::array({ "w1", Value::array({}) }));
    EXPECT_FALSE(window("w1"));
}

TEST_F(Creation, AGroupMakesItsMembersWithoutLoadingThem)
{
    // Three member entries; "bad" has no arguments and is skipped, leaving two frames. The main
    // frame's callback hash maps "g" to "gcb".
    act("createGroup", Value::array({ "g", Value::array({
        Value::array({ Value::array({ "a", Value::array({ "sub/page.js" }) }), Value::array({ "b", Value::array({ "sub/page.js" }) }),
            Value::array({ "bad" }) }),
        Value::dictionary({ { "tabs", true } }), "gcb" }) }));

    auto group = stack()->getWebviewGroupByID("g");
    ASSERT_TRUE(group);
    ASSERT_EQ(group->frames().size(), 2u);
    EXPECT_EQ(group->frames()[0], window("a"));
    EXPECT_EQ(group->styles()["tabs"], Value(true));
    EXPECT_EQ(mainFrame()->callBackHash()["g"], Value("gcb"));
    EXPECT_TRUE(window("b")->isLoading());
    EXPECT_FALSE(window("b")->isLoaded());

    // Selecting index 1 shows b and finishes its load.
    act("setSelectIndex", Value::array({ "g", Value::array({ 1 }) }));
    EXPECT_FALSE(window("b")->isHidden());
    EXPECT_TRUE(window("b")->isLoaded()) << "a member loads when the group first shows it";
}

TEST_F(Creation, SelectingMinusOneOrNothingLeavesTheGroup)
{
    act("createGroup", Value::array({ "g", Value::array({ Value::array({ Value::array({ "a", Value::array({}) }),
        Value::array({ "b", Value::array({}) }) }) }) }));
    // After index 1, both -1 and an empty argument list leave the selection at 1.
    act("setSelectIndex", Value::array({ "g", Value::array({ 1 }) }));
    act("setSelectIndex", Value::array({ "g", Value::array({ -1 }) }));
    act("setSelectIndex", Value::array({ "g", Value::array({}) }));
    EXPECT_EQ(stack()->getWebviewGroupByID("g")->selectIndex(), 1);
}

// A page's lone surrogates reach the plugin as U+FFFD, so "w\ud800" and "w\udc00" would both be
// this id: nothing is made under it. A character outside the Basic Plane is an id like any other.
TEST_F(Creation, NothingIsMadeUnderAnIdThatMayStandForSeveral)
{
    std::string const ambiguous = "w\xEF\xBF\xBD";
    std::string const grinning = "w\xF0\x9F\x98\x80";
    auto const before = stack()->allFrames().size();
    // Each id is tried as a window, a group with one empty member entry and a view, so only the
    // NWindow adds a frame, and the total grows by one.
    for (auto const& id : { ambiguous, grinning }) {
        act("NWindow", Value::array({ id, Value::array({ "sub/page.js" }) }));
        act("createGroup", Value::array({ "g" + id, Value::array({ Value::array({}) }) }));
        act("createView", Value::array({ nullptr, Value::array({ "test", "v" + id }) }));
    }
    EXPECT_FALSE(window(ambiguous));
    EXPECT_FALSE(stack()->getWebviewGroupByID("g" + ambiguous));
    EXPECT_FALSE(plugin()->createdView("v" + ambiguous));
    EXPECT_TRUE(window(grinning));
    EXPECT_TRUE(stack()->getWebviewGroupByID("g" + grinning));
    EXPECT_TRUE(plugin()->createdView("v" + grinning));
    EXPECT_EQ(stack()->allFrames().size(), before + 1);
}

}
}
