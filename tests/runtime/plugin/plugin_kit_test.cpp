/*
 * Exercises the kit that plugins use to own objects, queue work, keep event listeners and share
 * objects app-wide. It does this through RTKitPlugin, registered as "kit" in a test app with two
 * frames, main and other. Each test drives actions through app->exec, then checks three things:
 * the plugin's static log, the live count of RTKitObject, and the results the app's recorder saw
 * for each frame and callback id. Frames are closed through the app window stack, and the tests
 * check what each close frees, logs and stops delivering.
 */
#include "runtime/app/tmb_core_app.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "tests/runtime/support/kit_plugin.h"
#include "tests/runtime/support/runtime_fixture.h"

#include <gtest/gtest.h>

namespace {

using foundation::Value;
using Log = std::vector<std::string>;

class PluginKit : public RuntimeFixture {
protected:
    // Classes are registered and the static log is cleared in the constructor, before SetUp starts
    // the app, so no lines from an earlier test leak in.
    PluginKit()
    {
        registerKitTestClasses();
        RTKitPlugin::log().clear();
    }

    void SetUp() override
    {
        runtime::testing::TestApp::Options options;
        options.plugins.emplace("kit", "RTKitPlugin");
        startApp({}, options);
        main = app->mainFrame();
        // A second frame with id "other", used as the place that objects and listeners can be
        // filed under.
        other = app->openFrame("", "other");
    }

    void call(TMBCoreAppFrame& frame, std::string const& action, Value arguments)
    {
        // An ASSERT inside a void helper ends only this helper, not the test. It fails when exec
        // reports that the call did not go through.
        ASSERT_TRUE(app->exec(frame, "kit", action, std::move(arguments)));
    }

    // Looks up the plugin already made for the frame without creating one, so it is only used
    // after an action has made it.
    Ref<RTKitPlugin> pluginOf(TMBCoreAppFrame& frame) { return objc::ref_cast<RTKitPlugin>(frame.pluginHost().existingPlugin("kit")); }

    void close(Ref<TMBCoreAppFrame> const& frame) { app->app()->appWindow()->closeFrame(frame, { "none", 0 }); }

    std::vector<Value> messagesTo(TMBCoreAppFrame const& frame, std::string const& callbackId)
    {
        std::vector<Value> messages;
        // Keeps only the message of each recorded result, in the order recorded.
        for (auto const& result : app->recorder().resultsFor(frame.frameID(), callbackId))
            messages.push_back(result.message());
        return messages;
    }

    Ref<TMBCoreAppFrame> main;
    Ref<TMBCoreAppFrame> other;
};

TEST_F(PluginKit, AClosingFrameFreesItsObjectsAtOnceAndTheirQueuedWorkNeverRuns)
{
    call(*main, "make", Value::array({ "m1" }));
    call(*other, "make", Value::array({ "o1" }));
    call(*other, "make", Value::array({ "o2" }));
    call(*other, "queue", Value::array({ "o1", 1 }));
    call(*main, "queue", Value::array({ "m1", 1 }));
    // Three objects are alive: o1 and o2 are filed under other because that frame made them. Work
    // is queued one tick ahead for o1 and for m1.
    ASSERT_EQ(RTKitObject::liveCount(), 3);

    close(other);

    // Objects under the closing frame are closed in the order they were made, then that frame's
    // plugin hears its own frame closing. m1 is untouched.
    EXPECT_EQ(RTKitPlugin::log(), (Log { "close o1", "close o2", "own frame closing other" }));
    EXPECT_EQ(RTKitObject::liveCount(), 1);
    // Advancing one tick runs the only work left, m1's; o1's work was dropped with its object.
    loop.advance(1);
    EXPECT_EQ(RTKitPlugin::log().back(), "ran m1");
    EXPECT_EQ(pluginOf(*main)->objects().ids(), (std::vector<std::string> { "m1" }));
}

TEST_F(PluginKit, ObjectsFiledUnderAnotherFrameCloseWithThatFrameOnly)
{
    call(*main, "make", Value::array({ "mine" }));
    // A second argument files the object under the named frame instead of the caller's. So closing
    // other closes it, even though main's plugin made it.
    call(*main, "make", Value::array({ "placed", "other" }));

    close(other);

    EXPECT_EQ(RTKitPlugin::log(), (Log { "close placed" }));
    EXPECT_EQ(pluginOf(*main)->objects().ids(), (std::vector<std::string> { "mine" }));
}

TEST_F(PluginKit, AnIdTakenAgainClosesTheEarlierObjectAndWorkQueuedForItDoesNothing)
{
    call(*main, "make", Value::array({ "p" }));
    call(*main, "queue", Value::array({ "p", 1 }));
    // Reusing "p" closes the first object at once. The work queued for it is tied to that object,
    // not to the id.
    call(*main, "make", Value::array({ "p" }));
    call(*main, "queue", Value::array({ "p", 2 }));
    call(*main, "make", Value::array({ "q" }));
    // Taking q removes it without a close entry, and since nothing else holds it, it is freed.
    // That leaves the second p as the one live object.
    call(*main, "take", Value::array({ "q" }));

    EXPECT_EQ(RTKitPlugin::log(), (Log { "close p" }));
    EXPECT_EQ(RTKitObject::liveCount(), 1);
    // After two ticks both queued jobs are due, but only the one queued for the current p runs.
    loop.advance(2);
    EXPECT_EQ(RTKitPlugin::log(), (Log { "close p", "ran p" }));
}

TEST_F(PluginKit, ThePluginGoingClosesEveryObjectWithoutReachingBackIntoIt)
{
    call(*main, "make", Value::array({ "a" }));
    call(*main, "make", Value::array({ "b" }));
    call(*main, "queue", Value::array({ "a", 1 }));

    // Closing the app ends the plugin: it closes a and b and hears its own frame closing, and the
    // work queued for a never runs.
    app->app()->close();
    app->runUntilIdle();
    loop.advance(1);

    EXPECT_EQ(RTKitObject::liveCount(), 0);
    EXPECT_EQ(RTKitPlugin::log(), (Log { "close a", "close b", "own frame closing " + main->frameID() }));
}

TEST_F(PluginKit, EventsReachEveryListenerInItsOwnFrameUntilThatFrameCloses)
{
    call(*main, "listen", Value::array({ "cb-main", "tick" }));
    // A third argument files the listener under the other frame, so its results go to that frame
    // and stop when that frame closes.
    call(*main, "listen", Value::array({ "cb-other", "tick", "other" }));
    call(*main, "listen", Value::array({ "cb-tock", "tock" }));
    // Added through other's own plugin instance. It keeps its own listeners, so main's fire never
    // reaches this one.
    call(*other, "listen", Value::array({ "cb-own", "tick" }));

    call(*main, "fire", Value::array({ "tick", 1 }));
    close(other);
    call(*main, "fire", Value::array({ "tick", 2 }));

    // The second tick still reaches cb-main but not cb-other, whose frame was closed in between.
    EXPECT_EQ(messagesTo(*main, "cb-main"), (std::vector<Value> { 1, 2 }));
    EXPECT_EQ(messagesTo(*other, "cb-other"), (std::vector<Value> { 1 }));
    EXPECT_TRUE(messagesTo(*main, "cb-tock").empty());
    EXPECT_TRUE(messagesTo(*other, "cb-own").empty());
    // Event results keep the callback open so later events can reuse it.
    for (auto const& result : app->recorder().resultsFor(main->frameID(), "cb-main"))
        EXPECT_TRUE(result.keepCallback());
}

TEST_F(PluginKit, OneListenerPerEventTakesTheLatestAndRepeatsAreDroppedButForTheAllowedEvents)
{
    call(*main, "listenLatest", Value::array({ "first", "play" }));
    // Same event from the same frame, so the later callback replaces the first one, which then
    // hears nothing.
    call(*main, "listenLatest", Value::array({ "second", "play" }));
    call(*main, "listenLatest", Value::array({ "errors", "error" }));

    for (auto const& event : { "play", "play", "pause", "play", "error", "error", "play" })
        call(*main, "fire", Value::array({ event, event }));

    // Trace of the seven fires: the first play is sent and the second is dropped as a repeat. The
    // play after pause is sent, both errors are sent, and the final play is dropped because the
    // errors in between do not count as the last event.
    EXPECT_TRUE(messagesTo(*main, "first").empty());
    // "pause" is heard by nobody, yet it ends the run of "play"; "error" never counts as last.
    EXPECT_EQ(messagesTo(*main, "second"), (std::vector<Value> { "play", "play" }));
    EXPECT_EQ(messagesTo(*main, "errors"), (std::vector<Value> { "error", "error" }));
}

TEST_F(PluginKit, ASinkReportsNowhereOnceItsPluginWent)
{
    call(*main, "listen", Value::array({ "cb", "tick" }));
    // The sink is taken while the plugin lives and held past the plugin's end.
    auto sink = pluginOf(*main)->listeners().sink();
    // Returns how many listeners it reached, here one.
    EXPECT_EQ(sink.sendEvent("tick", 1), 1u);

    app->app()->close();
    app->runUntilIdle();

    // Once the plugin is gone, the same sink reaches nobody, answers nothing and has no error
    // text. The recorder still holds only the first result.
    EXPECT_EQ(sink.sendEvent("tick", 2), 0u);
    sink.answerError("cb", 3);
    EXPECT_EQ(sink.errorText(3), "");
    EXPECT_EQ(app->recorder().resultsFor(main->frameID(), "cb").size(), 1u);
}

TEST_F(PluginKit, ACallWithTooFewArgumentsIsTurnedAwayAtTheDoor)
{
    // One argument, and then none at all, fall below the declared arity of 2, so pair never runs
    // and logs nothing. The call itself is still accepted.
    call(*main, "pair", Value::array({ "x" }));
    call(*main, "pair", Value());
    auto answer = app->execSync(*main, "kit", "pairSync", Value::array({ "x" }));
    ASSERT_TRUE(answer);
    // The sync form is answered, but with no value when the arity check turns the call away.
    EXPECT_FALSE(answer.value().has_value());
    call(*main, "pair", Value::array({ "x", 2 }));
    answer = app->execSync(*main, "kit", "pairSync", Value::array({ "y", true }));

    // The boolean true prints as 1 in the text form that pair logs.
    EXPECT_EQ(RTKitPlugin::log(), (Log { "pair x 2", "pair y 1" }));
    EXPECT_EQ(answer.value(), Value(true));
}

TEST_F(PluginKit, AQueuedCallDoesNotKeepItsPluginAlive)
{
    // Uses the host directly with the "rec" plugin, which the fixture provides.
    auto& host = main->pluginHost();
    ASSERT_TRUE(host.exec("rec", "remember", Value::array({ 1 })));
    int const live = RTRecordingPlugin::liveCount();

    // Releasing the plugins drops their strong reference, so the count falls by one even though a
    // call is still queued.
    host.releasePlugins();

    EXPECT_EQ(RTRecordingPlugin::liveCount(), live - 1);
    loop.runUntilIdle();
    // The queued call finds its plugin gone and does nothing, so no method is recorded.
    EXPECT_FALSE(RTRecordingPlugin::lastMethod());
}


// The app's table: one for every page's plugin of the class, its entries ended with the frame
// they were filed under, the rest kept until the app ends.
TEST_F(PluginKit, TheAppTableEndsAnEntryWithItsFrameAndKeepsTheOthers)
{
    // share files into one table common to every page's plugin of the class. Here the entries are
    // filed under other, under the caller, and under no frame.
    call(*main, "share", Value::array({ "placed", "other" }));
    call(*main, "share", Value::array({ "mine" }));
    call(*main, "share", Value::array({ "loose", "" }));
    call(*other, "share", Value::array({ "theirs" }));
    EXPECT_EQ(pluginOf(*main)->shared().ids(), (std::vector<std::string> { "placed", "mine", "loose", "theirs" }));
    // Read through other's plugin, the entry made from main shows main's frame id, because both
    // plugins see the same table.
    EXPECT_EQ(pluginOf(*other)->shared().frameOf("mine"), main->frameID());

    close(other);

    // Closing other ends the two entries filed under it, in insertion order, before that frame's
    // own hook runs.
    EXPECT_EQ(RTKitPlugin::log(), (Log { "close placed", "close theirs", "own frame closing other" }));
    EXPECT_EQ(pluginOf(*main)->shared().ids(), (std::vector<std::string> { "mine", "loose" }));

    app->app()->close();
    app->runUntilIdle();
    EXPECT_EQ(RTKitObject::liveCount(), 0);
    // At app end the order is: mine with main's frame, then main's own hook, then the unfiled
    // loose entry last.
    EXPECT_EQ(RTKitPlugin::log(), (Log { "close placed", "close theirs", "own frame closing other", "close mine",
                                      "own frame closing " + main->frameID(), "close loose" }));
}

TEST_F(PluginKit, AnAppObjectMadeByOnePageReportsToBothListenersAndToNeitherOnceBothAreGone)
{
    auto third = app->openFrame("", "third");
    // view is filed under no frame, so it outlives every page.
    call(*main, "share", Value::array({ "view", "" }));
    call(*other, "listenShared", Value::array({ "cb-other", "view" }));
    call(*third, "listenShared", Value::array({ "cb-third", "view" }));
    // third listens twice, and the later callback replaces the earlier one for that frame.
    call(*third, "listenShared", Value::array({ "cb-third-again", "view" }));

    call(*main, "report", Value::array({ "view", 1 }));
    close(main);
    call(*other, "report", Value::array({ "view", 2 }));
    close(other);
    call(*third, "report", Value::array({ "view", 3 }));
    close(third);
    call(*app->openFrame("", "fourth"), "report", Value::array({ "view", 4 }));

    EXPECT_EQ(messagesTo(*other, "cb-other"), (std::vector<Value> { 1, 2 }));
    EXPECT_TRUE(messagesTo(*third, "cb-third").empty()) << "replaced by the frame's later listener";
    EXPECT_EQ(messagesTo(*third, "cb-third-again"), (std::vector<Value> { 1, 2, 3 }));
    // The reach counts run 2, 2, 1, 0. Main's report and other's report each reach both listeners.
    // Third's report reaches only its own after other closes. The fourth frame's report reaches no
    // one.
    Log reports;
    for (auto const& line : RTKitPlugin::log()) {
        if (line.starts_with("reported") || line.starts_with("close"))
            reports.push_back(line);
    }
    EXPECT_EQ(reports, (Log { "reported to 2", "reported to 2", "reported to 1", "reported to 0" })) << "filed under no frame: still open";
}

TEST_F(PluginKit, ANameFindsTheObjectThatCarriesItNowAndASinkOnlyItsOwnObject)
{
    // The third argument is a name for the entry. The sink taken next is bound to this particular
    // object.
    call(*main, "share", Value::array({ "v", "", "js-old" }));
    auto oldSink = pluginOf(*main)->shared().sink("v");
    // Sharing "v" again from other closes the earlier object, and the new one carries the new
    // name.
    call(*other, "share", Value::array({ "v", "", "js-new" }));
    auto& shared = pluginOf(*main)->shared();

    EXPECT_FALSE(shared.idNamed("js-old")) << "its object was closed by the one now under the id";
    EXPECT_EQ(shared.idNamed("js-new"), "v");
    call(*main, "listenShared", Value::array({ "cb", "v" }));
    // The old sink belongs to the closed object, so it reaches nothing even though a listener is
    // now on v.
    EXPECT_EQ(oldSink.send(TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, 1)), 0u);
    EXPECT_TRUE(shared.close("v"));
    EXPECT_FALSE(shared.idNamed("js-new"));
    // The first close ends the entry and reports true; the second finds nothing under v and
    // reports false.
    EXPECT_FALSE(shared.close("v"));
    EXPECT_EQ(RTKitPlugin::log(), (Log { "close v", "close v" }));
}

}
