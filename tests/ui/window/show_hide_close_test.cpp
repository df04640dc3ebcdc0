/*
 * Tests of the UI plugin's window actions (show, showBehind, hide, close, setVisible,
 * setContentVisible, drag and startAnimation) on windows made through the fixture. Each test sends
 * actions with act, moves the fake loop forward by fixed steps, then reads the frame's state, the
 * window stack, or the results recorded for a callback id. Showing starts the app and makes one
 * hidden window "w" whose own duration is 0.7 s. HidingAndClosing first shows that window without
 * animation, so hide and close start from a visible window. Timing checks bracket an expected end
 * by advancing to just short of it and then just past it.
 */
#include "runtime/app/tmb_core_app.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_frame_window_context.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/ui/window/window_fixture.h"
#include "ui/window/window_arguments.h"

namespace uitest {
namespace {

class Showing : public WindowFixture {
protected:
    void SetUp() override
    {
        start();
        frame = makeWindow("w");
        // The frame's own 0.7 s differs from the 0.3 s used with no argument array and from the
        // 0.25 s in the arguments, so the test can tell which fallback a case took.
        frame->setDuration(0.7);
    }

    // Seconds from the show until its callback came (0.05 s steps, up to 1 s); -1 for never.
    double secondsUntilAnswered(std::string const& callbackId)
    {
        // Twenty-one checks cover 0 to 1 s. The check comes before each advance, so an answer
        // already recorded returns 0. An answer due at 0.25 s is first seen at step 5, which
        // returns 0.25.
        for (int step = 0; step <= 20; ++step) {
            if (!results(callbackId).empty())
                return step * 0.05;
            loop.advance(0.05);
        }
        return -1;
    }

    Ref<TMBCoreAppFrame> frame;
};

TEST_F(Showing, AHiddenWindowShowsAnimatedAndAnswersAtTheEnd)
{
    // The inner array holds the animation name, the duration in milliseconds, a null third entry
    // and the callback id.
    act("show", Value::array({ "w", Value::array({ "slide-in-right", 200, nullptr, "cb" }) }));
    EXPECT_FALSE(frame->isHidden());
    EXPECT_EQ(stack()->getTopWebview(), frame);
    EXPECT_TRUE(results("cb").empty());
    // 0.199 s stops just short of the 200 ms duration, and the next 0.002 s crosses it.
    loop.advance(0.199);
    EXPECT_TRUE(results("cb").empty());
    loop.advance(0.002);
    auto answers = results("cb");
    ASSERT_EQ(answers.size(), 1u);
    // A status of 1 with keepCallback false is one final answer, so the callback is not kept for
    // more.
    EXPECT_EQ(answers[0].status(), 1);
    EXPECT_FALSE(answers[0].keepCallback());
}

// The duration the show ran with, seen as when its callback came.
TEST_F(Showing, TheDurationComesFromTheArgumentsOrItsDefaults)
{
    struct Case {
        char const* name;
        Value own;
        double seconds;
    } const cases[] = {
        { "milliseconds as a number", Value::array({ "fade-in", 250, nullptr, "cb" }), 0.25 },
        { "milliseconds as a string", Value::array({ "fade-in", "250", nullptr, "cb" }), 0.25 },
        { "neither: the frame's own", Value::array({ "fade-in", Value::Array(), nullptr, "cb" }), 0.7 },
        { "missing: the frame's own", Value::array({ "fade-in", nullptr, nullptr, "cb" }), 0.7 },
    };
    for (auto const& c : cases) {
        // Without clearing, the previous case's "cb" answer would still be recorded, and
        // secondsUntilAnswered would return 0 at once.
        app().recorder().clear();
        // An unanimated hide makes each show start from a hidden window. A visible window answers
        // at once, as a later test shows, so no duration could be measured.
        act("hide", Value::array({ "w", Value::array({ "none", 0 }) }));
        loop.advance(0.01);
        act("show", Value::array({ "w", c.own }));
        // The 0.051 tolerance allows for one 0.05 s polling step.
        EXPECT_NEAR(secondsUntilAnswered("cb"), c.seconds, 0.051) << c.name;
    }
}

TEST_F(Showing, WithoutAnArgumentArrayItShowsForPointThreeSeconds)
{
    // With no argument array, the show runs 0.3 s rather than the frame's 0.7 s. The two advances
    // bracket that end.
    act("show", Value::array({ "w" }));
    EXPECT_FALSE(frame->isHidden());
    EXPECT_TRUE(stack()->isAnimating(frame.get()));
    loop.advance(0.29);
    EXPECT_TRUE(stack()->isAnimating(frame.get()));
    loop.advance(0.02);
    EXPECT_FALSE(stack()->isAnimating(frame.get()));
    // 300 ms comes back from secondsFromMilliseconds as a float. Widened to double it is
    // 0.30000001192092896, not exactly 0.3.
    EXPECT_EQ(static_cast<double>(ui::secondsFromMilliseconds(Value(300), false).value()), 0.30000001192092896)
        << "durations are single precision";
}

TEST_F(Showing, AnAttachedVisibleWindowAnswersAtOnceUnlessItsPageIsPending)
{
    // The window is already visible, so this show answers without any loop advance.
    frame->setHidden(false);
    act("show", Value::array({ "w", Value::array({ "slide-in-right", 500, nullptr, "now" }) }));
    EXPECT_EQ(results("now").size(), 1u);

    act("show", Value::array({ "w", Value::array({ "slide-in-right", 500 }) }));
    // The recorder still holds only the "now" answer, because this show carried no callback id.
    EXPECT_EQ(app().recorder().results().size(), 1u) << "no callback id, no answer";

    // Group "g" creates the window "pending" with index.js. That window is made visible before it
    // is shown, yet no "later" answer is recorded even after 1 s.
    act("createGroup", Value::array({ "g", Value::array({ Value::array({ Value::array({ "pending", Value::array({ "index.js" }) }) }) }) }));
    act("setVisible", Value::array({ "pending", Value::array({ true }) }));
    act("show", Value::array({ "pending", Value::array({ "none", 0, nullptr, "later" }) }));
    loop.advance(1);
    EXPECT_TRUE(results("later").empty()) << "a delayed show leaves the answer to the page";
}

TEST_F(Showing, SystemFramesAndUnknownIdsAreLeftAlone)
{
    // Neither the system-kind frame nor an unknown id answers, and "w" stays hidden, as it was
    // since SetUp.
    frame->setKind(TMBCoreAppFrameKindSystem);
    act("show", Value::array({ "w", Value::array({ "none", 0, nullptr, "cb" }) }));
    act("show", Value::array({ "nowhere", Value::array({ "none", 0, nullptr, "cb" }) }));
    loop.advance(1);
    EXPECT_TRUE(frame->isHidden());
    EXPECT_TRUE(results("cb").empty());
}

TEST_F(Showing, ShowBehindPlacesTheWindowUnderAnother)
{
    auto front = makeWindow("front");
    act("show", Value::array({ "front" }));
    // The arguments are a null entry and the id of the window to go under. "w" becomes visible
    // while "front" stays on top.
    act("showBehind", Value::array({ "w", Value::array({ nullptr, "front" }) }));
    EXPECT_FALSE(frame->isHidden());
    EXPECT_EQ(stack()->getTopWebview(), front);
}

TEST_F(Showing, ACaptureViewIsLaidOverTheWindowAndUnhidden)
{
    auto capture = objc::make<TMBNView>();
    capture->setHidden(true);
    // The view is tracked by the stack under "cap" and also put in the provider's shared map, so
    // the "__uuid__" reference in the show options can be found by id.
    stack()->appendNView(capture, "cap");
    UITestViewProvider::views()["cap"] = capture;

    // The fifth entry of the show arguments is an options dictionary whose "capture" names the
    // view.
    act("show", Value::array({ "w", Value::array({ "none", 0, nullptr, nullptr,
        Value::dictionary({ { "capture", Value::dictionary({ { "__uuid__", "cap" } }) } }) }) }));
    EXPECT_EQ(capture->superview(), Ref<uikit::UIView>(frame));
    EXPECT_EQ(frame->followNViews(), (std::vector<Ref<uikit::UIView>> { capture }));
    EXPECT_FALSE(capture->isHidden());
    // After the show the view is a subview of the frame, listed in followNViews and unhidden, and
    // the stack no longer finds it by id.
    EXPECT_FALSE(stack()->getNativeViewById("cap")) << "the view left the stack's tracking";
}

class HidingAndClosing : public Showing {
protected:
    void SetUp() override
    {
        Showing::SetUp();
        // Each test here starts with "w" shown without animation, with 0.01 s allowed for that
        // show to finish.
        act("show", Value::array({ "w", Value::array({ "none", 0 }) }));
        loop.advance(0.01);
    }
};

TEST_F(HidingAndClosing, HideTakesTheDurationOnlyAsANumber)
{
    struct Case {
        char const* name;
        Value own;
        double seconds;
    } const cases[] = {
        { "number", Value::array({ "fade-out", 250 }), 0.25 },
        { "string: the frame's own", Value::array({ "fade-out", "250" }), 0.7 },
        { "no array: the frame's own", Value(), 0.7 },
    };
    for (auto const& c : cases) {
        // Each case first reshows the window, so the hide always starts from visible.
        act("show", Value::array({ "w", Value::array({ "none", 0 }) }));
        loop.advance(0.01);
        act("hide", Value::array({ "w", c.own }));
        // The frame is hidden at once, but the stack keeps animating until the duration ends. The
        // advances land 20 ms before and 20 ms after that end.
        EXPECT_TRUE(frame->isHidden()) << c.name;
        loop.advance(c.seconds - 0.02);
        EXPECT_TRUE(stack()->isAnimating(frame.get())) << c.name;
        loop.advance(0.04);
        EXPECT_FALSE(stack()->isAnimating(frame.get())) << c.name;
    }
}

TEST_F(HidingAndClosing, OnlyExactlyTwoArgumentsAreAccepted)
{
    // A hide with three arguments and a close with one are both ignored: the window stays visible
    // and can still be found.
    act("hide", Value::array({ "w", Value::array({ "none", 0 }), "extra" }));
    act("close", Value::array({ "w" }));
    EXPECT_FALSE(frame->isHidden());
    EXPECT_TRUE(window("w"));
}

TEST_F(HidingAndClosing, CloseStopsLayoutAndEndsTheWindow)
{
    act("close", Value::array({ "w", Value::array({ "pop-out", 100 }) }));
    // Close sets preventLayout on the frame and on its web engine at once.
    EXPECT_TRUE(frame->preventLayout());
    EXPECT_TRUE(frame->webEngine()->preventLayout());
    // window() uses getFrameByIDWithOutClosing, so the closing frame is not found immediately.
    // getFrameByID is checked only after the 100 ms animation has passed.
    EXPECT_FALSE(window("w"));
    loop.advance(0.2);
    EXPECT_FALSE(stack()->getFrameByID("w"));
    EXPECT_TRUE(app().recorder().results().empty()) << "closing answers nothing";
}

TEST_F(HidingAndClosing, VisibilityOfTheWindowAndOfItsContent)
{
    act("setVisible", Value::array({ "w", Value::array({ false }) }));
    EXPECT_TRUE(frame->isHidden());
    // setContentVisible toggles the web engine's webview apart from the frame, which setVisible
    // had already hidden.
    act("setContentVisible", Value::array({ "w", Value::array({ false }) }));
    EXPECT_TRUE(frame->webEngine()->webview()->isHidden());
    act("setContentVisible", Value::array({ "w", Value::array({ true }) }));
    EXPECT_FALSE(frame->webEngine()->webview()->isHidden());
}

TEST_F(HidingAndClosing, DragEndsShowHideOrCloseTheWindow)
{
    plugin()->drag_view(frame, TGUI::DragActionHide);
    EXPECT_TRUE(frame->isHidden());
    plugin()->drag_view(frame, TGUI::DragActionShow);
    EXPECT_FALSE(frame->isHidden());
    // Action 9 leaves the window in place.
    plugin()->drag_view(frame, 9);
    EXPECT_TRUE(window("w"));
    plugin()->drag_view(frame, TGUI::DragActionClose);
    EXPECT_FALSE(window("w"));

    auto view = makeView("v");
    // For a view made by createView, the action reaches the view itself, which records it because
    // it is the view passed in.
    plugin()->drag_view(view, 3);
    EXPECT_EQ(view->dragActions, std::vector<int> { 3 });
}

TEST_F(HidingAndClosing, AnimationsAndDragsReachTheWindowStack)
{
    // startAnimation answers at once and keeps the callback. Its message holds the id and the
    // frame's view uuid as target.
    act("startAnimation", Value::array({ "w", Value::array({ "w", "main", nullptr, "anim" }) }));
    auto answers = results("anim");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].keepCallback());
    EXPECT_EQ(answers[0].message(), Value::dictionary({ { "id", "w" }, { "target", Value::dictionary({ { "uuid", frame->viewUUID() } }) } }));

    // The drag arguments are an options dictionary, two strings and a callback id. The stack
    // records the window id, the options and the callback id.
    act("drag", Value::array({ "w", Value::array({ Value::dictionary({ { "direction", "left" } }), "b", "t", "dcb" }) }));
    ASSERT_EQ(stack()->dragRequests().size(), 1u);
    auto const& request = stack()->dragRequests()[0];
    EXPECT_EQ(request.webviewId, "w");
    EXPECT_EQ(request.options["direction"], Value("left"));
    EXPECT_EQ(request.callbackId, Value("dcb"));
}

TEST_F(HidingAndClosing, APluginWhoseFrameClosesAnswersNoMore)
{
    auto page = makeWindow("page");
    auto pagePlugin = objc::ref_cast<TGUI>(page->pluginHost().pluginNamed("UI").value());
    // The page's own UI plugin is registered as a show delegate on the page's window context.
    page->winContext()->addShowDelegate(pagePlugin.get());
    // A close of an id with no window runs first. The checks below concern only the page frame and
    // the main plugin.
    act("close", Value::array({ "q-does-not-exist", Value::array({}) }));

    // Closing the page through the stack empties its show delegates and clears both contexts of
    // its plugin, while the main frame's plugin keeps its appContext.
    stack()->closeFrame(page, { "none", 0 });
    EXPECT_TRUE(page->winContext()->showDelegates().empty());
    EXPECT_FALSE(pagePlugin->JSFrameContext());
    EXPECT_FALSE(pagePlugin->appContext());
    EXPECT_TRUE(plugin()->appContext()) << "another frame's plugin keeps its context";
}

}
}
