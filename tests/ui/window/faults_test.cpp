/*
 * Tests that the UI plugin refuses requests outside its rules: calling arbitrary selectors by
 * name, appending a frame or group inside itself, loading pages from outside the app's folders,
 * and calling view actions the view's class does not declare. Each test sends the request, then
 * checks that the window tree, visibility or page state has not changed. The fixture writes one
 * page inside www and another beside that folder, so a relative path can point at a file outside
 * it.
 */
#include "platform/foundation/boxing.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_webview_group.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/ui/window/window_fixture.h"

namespace uitest {
namespace {

class Faults : public WindowFixture {
protected:
    void SetUp() override
    {
        runtime::testing::TestApp::Options options;
        options.files = { { "www/a.js", "var page = 'a';" }, { "outside.js", "var escaped = true;" } };
        start(std::move(options));
    }
};

// Only the three answering methods are reachable by name; others answer nothing and run nothing.
TEST_F(Faults, NViewSyncReachesOnlyItsThreeMethods)
{
    // The window starts hidden, so it staying hidden shows that the JSWindow_show: entry never
    // ran.
    makeWindow("w");
    for (char const* name : { "syncExecMethod:", "execMethod:", "NViewsyncExecMethod:", "JSWindow_Sync_enumWindow:", "dealloc",
             "JSWindow_show:" }) {
        // The first two arguments are zeros; the selector name comes third, followed by its
        // arguments.
        auto answer = app().execSync(*mainFrame(), "UI", "NViewsyncExecMethod", Value::array({ 0, 0, name, Value::array({ "w" }) }));
        ASSERT_TRUE(answer) << name;
        // The answer exists but holds nothing, for both the reachable and the unreachable names.
        EXPECT_EQ(*answer, std::nullopt) << name;
    }
    EXPECT_TRUE(window("w")->isHidden());
}

TEST_F(Faults, AnAppendThatWouldMakeACycleChangesNothing)
{
    auto outer = makeWindow("outer");
    auto inner = makeWindow("inner");
    auto innermost = makeWindow("innermost");
    // Builds the chain outer > inner > innermost that every refused append must leave as it is.
    act("append", Value::array({ "outer", Value::array({ "frame", "inner" }) }));
    act("append", Value::array({ "inner", Value::array({ "frame", "innermost" }) }));
    struct Case {
        char const* name;
        Value P;
    } const cases[] = {
        { "a frame into its child", Value::array({ "inner", Value::array({ "frame", "outer" }) }) },
        { "a frame into its grandchild", Value::array({ "innermost", Value::array({ "frame", "outer" }) }) },
        { "a frame into itself", Value::array({ "outer", Value::array({ "frame", "outer" }) }) },
    };
    for (auto const& c : cases) {
        act("append", c.P);
        EXPECT_EQ(inner->parent(), outer) << c.name;
        EXPECT_EQ(innermost->parent(), inner) << c.name;
        EXPECT_FALSE(outer->parent()) << c.name;
    }
    // Closing outer also removes innermost, which shows the chain was still attached under outer.
    act("close", Value::array({ "outer", Value::array({ "none", 0 }) }));
    loop.advance(0.1);
    EXPECT_FALSE(window("innermost"));
}

TEST_F(Faults, AGroupCannotGoInsideItsOwnMember)
{
    // Group "g" has members m1 and m2, and "below" is then put under m1, so appending g to any of
    // the three would place the group inside itself.
    act("createGroup", Value::array({ "g", Value::array({ Value::array({ Value::array({ "m1", Value::array({}) }),
        Value::array({ "m2", Value::array({}) }) }), Value::Dictionary(), "cbg" }) }));
    auto m1 = window("m1");
    auto below = makeWindow("below");
    act("append", Value::array({ "m1", Value::array({ "frame", "below" }) }));
    for (char const* parent : { "m1", "m2", "below" }) {
        act("append", Value::array({ parent, Value::array({ "WebviewGroup", "g" }) }));
        EXPECT_FALSE(m1->parent()) << parent;
        EXPECT_FALSE(window("m2")->parent()) << parent;
        EXPECT_EQ(below->parent(), m1) << parent;
    }
    // "below" going away with m1 shows it is still m1's child.
    act("close", Value::array({ "m1", Value::array({ "none", 0 }) }));
    loop.advance(0.1);
    EXPECT_FALSE(window("below"));
}

// Page URLs stay inside the app's folders; a page outside fails and runs nothing.
TEST_F(Faults, APageOutsideTheAppsFoldersFailsToLoad)
{
    struct Case {
        char const* name;
        char const* action;
        Value P;
    } const cases[] = {
        { "new window, relative", "NWindow", Value::array({ "x1", Value::array({ "../outside.js", Value::Dictionary(), "cbx" }) }) },
        { "new window, base URL outside", "NWindow",
            Value::array({ "x2", Value::array({ "outside.js", Value::Dictionary(), "cbx", "../../x/index.html" }) }) },
        { "new window, absolute", "NWindow", Value::array({ "x3", Value::array({ "/etc/hostname", Value::Dictionary(), "cbx" }) }) },
    };
    makeWindow("listener");
    for (auto const& c : cases) {
        app().recorder().clear();
        std::string const id = c.P[0].asString();
        // The listener is added again once the window exists, before the explicit load below.
        act("addEventListener", Value::array({ id, Value::array({ "failed" }) }));
        act(c.action, c.P);
        auto frame = window(id);
        ASSERT_TRUE(frame) << c.name;
        EXPECT_FALSE(frame->isLoaded()) << c.name;
        act("addEventListener", Value::array({ id, Value::array({ "failed" }) }));
        // Loading the same outside path directly on the frame must fail as well.
        frame->loadPage(c.P[1][0].asString());
        app().runUntilIdle();
        auto answers = results("cbx");
        ASSERT_FALSE(answers.empty()) << c.name;
        // The last answer to the NWindow callback must report the failed load.
        EXPECT_EQ(answers.back().message()["evt"], Value("failed")) << c.name;
        EXPECT_FALSE(frame->isLoaded()) << c.name;
    }
    act("NWindow", Value::array({ "in", Value::array({ "a.js", Value::Dictionary(), "cbin" }) }));
    EXPECT_TRUE(window("in")->isLoaded());
    // A load action on a window that is already loaded must not run the outside file, so `escaped`
    // stays undefined.
    act("load", Value::array({ "in", Value::array({ "../outside.js" }) }));
    EXPECT_EQ(foundation::unbox(app().evaluate(*window("in"), "typeof escaped").result), Value("undefined"));
}

// A view takes only the actions its class declares, whatever else it responds to.
TEST_F(Faults, ACreatedViewAnswersOnlyItsDeclaredActions)
{
    // The names include view methods and a misspelled one; each call must answer false and, for
    // setHidden, leave the view shown.
    auto view = makeView("v");
    for (char const* action : { "removeFromSuperview", "setHidden", "layoutSubviews", "removeFormUIStrack", "dealloc" })
        EXPECT_FALSE(exec("Video", action, Value::array({ "v", Value::array({ true }) }))) << action;
    EXPECT_FALSE(view->isHidden());
    // A declared action still answers, so the failures above do not come from a broken view.
    EXPECT_TRUE(exec("Video", "ping", Value::array({ "v", Value::array({}) })));
}

}
}
