// The video plugin: names, events and their timing, options that move or relayout a player,
// players under a reused id, and the life of frames.

#include "tests/media/playback/video/video_fixture.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/send.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_app_window_stack.h"

#include <functional>

namespace videotest {
namespace {

class Plugin : public VideoFixture {
protected:
    // Runs "getVideoPlayerById" synchronously on the main frame with the name as its only
    // argument. It returns the call's value when one came back, and a null Value otherwise. A call
    // that gives no answer at all is also recorded as a failure.
    Value lookup(Value name)
    {
        auto answer = app.execSync(*app.mainFrame(), "video", "getVideoPlayerById", Value::array({ std::move(name) }));
        EXPECT_TRUE(answer);
        return answer && *answer ? **answer : Value();
    }
};

TEST_F(Plugin, PlayersAreFoundByNameWhateverTheCase)
{
    // Three players are set up: "a" is named "main", "b" is given no name argument, and "c" is
    // given an empty name.
    create("a", Value::dictionary({ { "controls", true } }), "main");
    create("b", Value::dictionary({ { "controls", true } }));
    create("c", Value::dictionary({ { "controls", true } }), "");
    struct Case {
        Value name;
        char const* uid;
        char const* found;
    } const cases[] = { { "Main", "a", "main" }, { "MAIN", "a", "main" }, { "other", "", "" }, { "", "c", "" }, { 7, "", "" } };
    // The streamed name is printed as text, so a failing row says which lookup it was.
    for (auto const& c : cases)
        EXPECT_EQ(lookup(c.name), Value::dictionary({ { "uid", c.uid }, { "name", c.found } })) << c.name.asString();
    // Only a player without a name is placed in the page at once.
    EXPECT_EQ(context("b")->hostedView()->superview(), app.mainFrame()->webEngine()->webview());
    // "a" and "c" both got a name argument, even an empty one, and neither has a superview yet.
    EXPECT_EQ(context("a")->hostedView()->superview(), nullptr);
    EXPECT_EQ(context("c")->hostedView()->superview(), nullptr);
    // This private selector maps a player id to its view. An id with no player gives null.
    EXPECT_EQ(objc::send<Ref<NSObject>>(plugin(), "__getNativeViewById:", std::string("a")), Ref<NSObject>(view("a")));
    EXPECT_EQ(objc::send<Ref<NSObject>>(plugin(), "__getNativeViewById:", std::string("nobody")), nullptr);
}

TEST_F(Plugin, EventsCarryTheirDetailsAfterTheActionReturned)
{
    auto player = create("p", Value::dictionary({ { "controls", true } }));
    // "Play" is registered in mixed case next to the lower-case event names.
    listen("p", { "timeupdate", "fullscreenchange", "error", "Play" });
    auto v = Ref<NSObject>(player->videoPlayView());
    struct Update {
        float current, total, reported;
    } const updates[] = { { 12.5f, 10, 10 }, { 12.5f, 0, 12.5f }, { 3, 10, 3 } };
    for (auto const& u : updates) {
        // The count taken before the report shows that nothing is delivered until the loop runs
        // idle.
        auto const before = count("p", "timeupdate");
        player->playerViewTimeUpdate(v, u.current, u.total);
        EXPECT_EQ(count("p", "timeupdate"), before) << "an event waits for a later turn";
        app.runUntilIdle();
        EXPECT_EQ(lastDetail("p", "timeupdate"), Value::dictionary({ { "currentTime", u.reported }, { "duration", u.total } }));
    }
    // Orientations 1 and 2 give "vertical"; 3 and 4 give "horizontal".
    for (long orientation : { 1, 2, 3, 4 }) {
        player->playerViewEnterFullScreen(v, orientation);
        app.runUntilIdle();
        EXPECT_EQ(lastDetail("p", "fullscreenchange")["direction"], orientation <= 2 ? "vertical" : "horizontal") << orientation;
    }
    // Resets the app-wide full-screen flag that the entries above set through the player, so it
    // does not carry over.
    TMBCore::setFullScreen(false);

    // A play without a source answers "error", then "play" never comes; both after the action.
    auto method = TGMethod::create(Value::Array { "p" }, app.mainFrame()->frameID());
    objc::send(plugin(), "VideoPlayer_play:", method);
    // No error is counted while the action is still on the stack; exactly one appears once the
    // loop is idle.
    EXPECT_EQ(count("p", "error"), 0u);
    app.runUntilIdle();
    EXPECT_EQ(count("p", "error"), 1u);
    // The error's message is an empty dictionary with no "detail" key, and the callback is kept
    // for later events.
    EXPECT_EQ(results("p.error").back().message(), Value(Value::Dictionary {}));
    EXPECT_TRUE(results("p.error").back().value["keepCallback"].asBool());
}

// What pages receive, to the byte.
TEST_F(Plugin, EventsReachThePageAsKeepCallbackSuccessesWithTheirParameters)
{
    auto player = create("p", Value::dictionary({ { "controls", true } }));
    listen("p", { "timeupdate", "fullscreenchange", "error", "controlstoggle" });
    auto v = Ref<NSObject>(player->videoPlayView());
    struct Case {
        char const* event;
        std::function<void()> report;
        char const* json;
    } const cases[] = {
        { "timeupdate", [&] { player->playerViewTimeUpdate(v, 12.5f, 10); },
            R"({"status":1,"message":{"detail":{"currentTime":10.0,"duration":10.0}},"keepCallback":true})" },
        { "fullscreenchange", [&] { player->playerViewEnterFullScreen(v, 3); },
            R"({"status":1,"message":{"detail":{"fullScreen":true,"direction":"horizontal"}},"keepCallback":true})" },
        { "error", [&] { act("play", "p"); }, R"({"status":1,"message":{},"keepCallback":true})" },
        { "controlstoggle", [&] { playView("p")->showBar(); },
            R"({"status":1,"message":{"detail":{"show":true}},"keepCallback":true})" },
    };
    // Exactly one result per event name checks that each action reaches the page once.
    for (auto const& c : cases) {
        c.report();
        app.runUntilIdle();
        auto const heard = results(std::string("p.") + c.event);
        ASSERT_EQ(heard.size(), 1u) << c.event;
        EXPECT_EQ(heard.back().json, c.json);
    }
    // Resets the app-wide full-screen flag that the fullscreenchange case set.
    TMBCore::setFullScreen(false);
}

// Each needs no more than the player id, or the id and the event name.
TEST_F(Plugin, TheShortestCallsThatActStillAct)
{
    // A creation call with nothing but the id still yields a context.
    exec("VideoPlayer", Value::array({ "bare" }));
    ASSERT_NE(context("bare"), nullptr);
    listen("bare", { "fullscreenchange" });
    // After the two-argument form, the context no longer listens to the event. That is why the
    // full-screen round trip below is counted zero times.
    exec("VideoPlayer_addEventListener", Value::array({ "bare", "fullscreenchange" }));
    EXPECT_FALSE(context("bare")->listeners().listensTo("fullscreenchange"));
    act("requestFullScreen", "bare");
    EXPECT_TRUE(playView("bare")->isFullScreen());
    act("exitFullScreen", "bare");
    // Leaving full screen takes effect only after kFullScreenDelay, so the loop is moved just past
    // it.
    loop.advance(VideoPlayView::kFullScreenDelay + 0.01);
    EXPECT_FALSE(playView("bare")->isFullScreen());
    EXPECT_EQ(count("bare", "fullscreenchange"), 0u);
}

TEST_F(Plugin, ALaterListenerReplacesTheEarlierOneFromAnyPage)
{
    create("p", Value::dictionary({ { "controls", true } }));
    listen("p", { "pause" });
    auto other = app.openFrame("");
    // The event name is given in upper case and the callback id is "theirs"; the call itself
    // succeeds.
    EXPECT_TRUE(app.exec(*other, "video", "VideoPlayer_addEventListener", Value::array({ "p", "PAUSE", "theirs" })));
    // The other frame's plugin has no player "p": its registration changes nothing here.
    act("pause", "p");
    app.runUntilIdle();
    // The listener registered first from this page is still the one that hears the pause.
    EXPECT_EQ(count("p", "pause"), 1u);
    // The same event in upper case, with the callback "mine", takes the place of the earlier
    // listener. The earlier listener's count stays at 1 while "mine" hears the second pause.
    exec("VideoPlayer_addEventListener", Value::array({ "p", "PAUSE", "mine" }));
    act("pause", "p");
    app.runUntilIdle();
    EXPECT_EQ(count("p", "pause"), 1u);
    EXPECT_EQ(results("mine").size(), 1u);
}

TEST_F(Plugin, PositionMovesTheContainerBetweenThePageAndTheFrame)
{
    auto player = create("p", Value::dictionary({ { "controls", true } }));
    auto scroll = app.mainFrame()->webEngine()->webview();
    struct Step {
        char const* position;
        bool onFrame;
    } const steps[] = { { "absolute", true }, { "absolute", true }, { "fixed", true }, { "static", false }, { "Absolute", false } };
    for (auto const& step : steps) {
        act("setOptions", "p", Value::dictionary({ { "position", step.position } }));
        EXPECT_EQ(player->hostedView()->superview(), step.onFrame ? Ref<uikit::UIView>(app.mainFrame()) : scroll) << step.position;
    }
}

TEST_F(Plugin, SizeAndPlaceKeysRelayoutAnAppendedPlayer)
{
    auto player = create("p", Value::dictionary({ { "controls", true } }), "appended");
    auto v = player->videoPlayView();
    // Appending a named player puts its play view inside the container and the container on the
    // frame, at 320 by 180 from the origin.
    app.mainFrame()->appendNView(v, "p");
    ASSERT_EQ(v->superview(), player->hostedView());
    EXPECT_EQ(player->hostedView()->superview(), app.mainFrame());
    EXPECT_EQ(player->hostedView()->frame(), (CGRect { { 0, 0 }, { 320, 180 } }));

    // A left of 30 moves the container only; the play view stays at the container's origin.
    act("setOptions", "p", Value::dictionary({ { "left", 30 } }));
    EXPECT_EQ(player->hostedView()->frame(), (CGRect { { 30, 0 }, { 320, 180 } }));
    EXPECT_EQ(v->frame(), (CGRect { { 0, 0 }, { 320, 180 } }));
    // A key that is neither a size nor a place leaves the earlier layout as it was.
    act("setOptions", "p", Value::dictionary({ { "muted", true } }));
    EXPECT_EQ(player->hostedView()->frame().origin.x, 30);
    // A top of "10px" is read as 10, and a width of "50%" as half the frame's width. The height
    // keeps its 180.
    act("setOptions", "p", Value::dictionary({ { "top", "10px" }, { "width", "50%" } }));
    EXPECT_EQ(player->hostedView()->frame(), (CGRect { { 30, 10 }, { app.mainFrame()->bounds().size.width / 2, 180 } }));
}

TEST_F(Plugin, AReusedIdEndsTheEarlierPlayer)
{
    auto first = create("p", Value::dictionary({ { "controls", true } }));
    // A second creation under the same id gives a new context. The old player is destroyed,
    // detached and no longer counted, leaving a count of 1.
    auto second = create("p", Value::dictionary({ { "controls", true } }));
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->videoPlayView()->playView()->isDestroyed());
    EXPECT_EQ(first->hostedView()->superview(), nullptr);
    EXPECT_EQ(plugin()->playerCount(), 1u);
}

TEST_F(Plugin, AFrameHidesAndEndsItsOwnPlayersAndThoseAppendedIntoIt)
{
    auto other = app.openFrame("");
    // A player is created in another frame with an explicit rectangle and no options.
    ASSERT_TRUE(app.exec(*other, "video", "VideoPlayer", Value::array({ "theirs", Value::array({ 0, 0, 10, 10 }), Value::dictionary({}) })));
    auto theirs = objc::ref_cast<TGVideo>(other->pluginHost().existingPlugin("video"))->context("theirs");
    // The named player "appended" is created on the main frame and appended into the other frame.
    // "own" is unnamed and stays on the main frame.
    auto appended = create("appended", Value::dictionary({ { "controls", true } }), "x");
    other->appendNView(appended->videoPlayView(), "appended");
    auto own = create("own", Value::dictionary({ { "controls", true } }));
    auto stack = app.app()->appWindow();
    // The same play view is also appended to the window stack under "kept".
    stack->appendNView(appended->videoPlayView(), "kept");

    // Hiding the other frame hides its own player and the one appended into it, but not "own".
    // Showing the frame brings the appended one back.
    stack->hideFrame(other, TMBFrameAnimation {});
    app.runUntilIdle();
    EXPECT_TRUE(theirs->videoPlayView()->isHidden());
    EXPECT_TRUE(appended->videoPlayView()->isHidden());
    EXPECT_FALSE(own->videoPlayView()->isHidden());
    stack->showFrame(other, TMBFrameAnimation {});
    app.runUntilIdle();
    EXPECT_FALSE(appended->videoPlayView()->isHidden());

    // Closing the frame destroys both players. It removes "appended" from the main frame's plugin
    // and drops the stack's "kept" entry, while "own" lives on.
    stack->closeFrame(other, TMBFrameAnimation {});
    app.runUntilIdle();
    EXPECT_TRUE(theirs->videoPlayView()->playView()->isDestroyed());
    EXPECT_TRUE(appended->videoPlayView()->playView()->isDestroyed());
    EXPECT_EQ(context("appended"), nullptr);
    EXPECT_EQ(stack->getNativeViewById("kept"), nullptr);
    EXPECT_NE(context("own"), nullptr);
    EXPECT_FALSE(own->videoPlayView()->playView()->isDestroyed());
}

}
}
