/*
 * Checks how the UI plugin's execMethod reaches a target: the three window groups run window
 * actions on the window named in P[0], and any other group runs the action on the created view
 * under P[0]. The fixture holds hidden window "w" and view "v", whose pings record each call. A
 * window action is seen by "w" becoming visible, a view action by one ping. The sync entries
 * answer only from synchronous targets and leave asynchronous ones unrun.
 */
#include "platform/foundation/boxing.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/ui/window/window_fixture.h"

namespace uitest {
namespace {

class Dispatch : public WindowFixture {
protected:
    void SetUp() override
    {
        start();
        hidden = makeWindow("w");
        view = makeView("v");
    }

    Ref<TMBCoreAppFrame> hidden;
    Ref<UITestView> view;
};

// One execMethod call: group, action, P, and whether execMethod reports that it ran.
struct ExecCase {
    char const* name;
    Value group;
    Value action;
    Value P;
    bool ran;
};

// The three window groups reach JSWindow_<action>:; any other group the created view's <action>:.
TEST_F(Dispatch, ExecMethodRunsTheTargetItNamesOrNothing)
{
    ExecCase const cases[] = {
        { "UI group", "UI", "setVisible", Value::array({ "w", Value::array({ true }) }), true },
        { "NWindow group", "NWindow", "setVisible", Value::array({ "w", Value::array({ true }) }), true },
        { "WebviewGroup group", "WebviewGroup", "setVisible", Value::array({ "w", Value::array({ true }) }), true },
        { "window action missing", "UI", "noSuchAction", Value::array({ "w", Value::array({ true }) }), false },
        { "action not a string", "UI", 3, Value::array({ "w", Value::array({ true }) }), false },
        { "view target", "Video", "ping", Value::array({ "v", Value::array({ 1, "two" }) }), true },
        { "no view under P[0]", "Video", "ping", Value::array({ "nobody", Value::array({}) }), false },
        { "view lacks the target", "Video", "pong", Value::array({ "v", Value::array({}) }), false },
        { "P not an array", "Video", "ping", "v", false },
    };
    for (auto const& c : cases) {
        // Each case starts with "w" hidden and no pings, so a run shows as one change.
        hidden->setHidden(true);
        view->pings.clear();
        auto const framesBefore = stack()->allFrames().size();
        // The method's arguments are group, action and P, sent as from the main frame.
        bool const ran = plugin()->execMethod(TGMethod::create({ c.group, c.action, c.P }, mainID()));
        app().runUntilIdle();
        EXPECT_EQ(ran, c.ran) << c.name;
        // No case, not even the failing ones, creates a frame.
        EXPECT_EQ(stack()->allFrames().size(), framesBefore) << c.name;
        // A case that ran on a window group must show "w" and add no ping; a view case must add
        // exactly one ping.
        bool const windowTarget = c.ran && c.group.asString() != "Video";
        EXPECT_EQ(!hidden->isHidden(), windowTarget) << c.name;
        EXPECT_EQ(view->pings.size(), c.ran && !windowTarget ? 1u : 0u) << c.name;
    }
}

TEST_F(Dispatch, AViewTargetGetsTheActionsOwnArguments)
{
    EXPECT_TRUE(exec("Video", "ping", Value::array({ "v", Value::array({ 1, "two" }) })));
    // The view gets P[1], here [1, "two"], not the whole P with its id.
    EXPECT_EQ(view->pings, (std::vector<Value> { Value::array({ 1, "two" }) }));
}

TEST_F(Dispatch, ScriptsReachExecMethodThroughTheBridge)
{
    // Through the bridge the window shows without the loop being run.
    auto sent = app().exec(*mainFrame(), "UI", "execMethod", Value::array({ "UI", "setVisible", Value::array({ "w", Value::array({ true }) }) }));
    ASSERT_TRUE(sent);
    EXPECT_FALSE(hidden->isHidden());
}

struct SyncCase {
    char const* name;
    char const* action;
    Value arguments;
    // An empty answer means the sync entry answered nothing.
    std::optional<Value> answer;
};

TEST_F(Dispatch, SyncEntriesAnswerTheirTargetOrNothing)
{
    Value const P = Value::array({ "w", Value::array({ 7 }) });
    SyncCase const cases[] = {
        { "sync target", "syncExecMethod", Value::array({ "UI", "echo", P }), P },
        { "other group", "syncExecMethod", Value::array({ "Video", "echo", P }), std::nullopt },
        { "missing target", "syncExecMethod", Value::array({ "UI", "nothing", P }), std::nullopt },
        // JSWindow_Sync_show: does not exist; JSWindow_show: is not a synchronous target either.
        { "asynchronous name", "syncExecMethod", Value::array({ "UI", "show", P }), std::nullopt },
        { "plugin method", "NViewsyncExecMethod", Value::array({ 0, 0, "JSWindow_findViewById:", "v" }), Value("v") },
        { "no such method", "NViewsyncExecMethod", Value::array({ 0, 0, "JSWindow_findNothing:", "v" }), std::nullopt },
        { "asynchronous method", "NViewsyncExecMethod", Value::array({ 0, 0, "JSWindow_setVisible:", P }), std::nullopt },
        { "no name", "NViewsyncExecMethod", Value::array({ 0, 0 }), std::nullopt },
    };
    for (auto const& c : cases) {
        auto answer = app().execSync(*mainFrame(), "UI", c.action, c.arguments);
        // Every case is answered; only the inner value differs. The arguments of
        // NViewsyncExecMethod are two numbers, a method name and its argument.
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(*answer, c.answer) << c.name;
    }
    // The "asynchronous method" case did not run setVisible, so "w" stays hidden.
    EXPECT_TRUE(hidden->isHidden()) << "an asynchronous action ran from a synchronous entry";
}

}
}
