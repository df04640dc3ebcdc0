/*
 * Turns frame and group notifications into event messages for the pages that listen, and checks
 * registration, removal and lifetime. The fixture makes "w" and "f", with "f" in another app,
 * group "g", and a callback entry "nog" that no group has. The main page registers with
 * addEventListener, a notification is posted on the default center, and after the loop runs each
 * registration's callback gets a {"evt", "args"} result that keeps its callback. Events of another
 * app's window, or of a group the app lacks, reach no one, and closing a window or a listening
 * page removes its registrations.
 */
#include "platform/foundation/boxing.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_array.h"
#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_string.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_frame_notifications.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/ui/window/window_fixture.h"
#include "ui/window/window_event_table.h"

#include <functional>

namespace uitest {
namespace {

// The page of the main frame listens to window "w" (its events come to "cbw") and to window
// "f", which belongs to another app (its events would come to "cbf"), and to groups "g" of
// this app and "nog" of none ("cbg", "cbnog").
class WindowEvents : public WindowFixture {
protected:
    void SetUp() override
    {
        runtime::testing::TestApp::Options options;
        options.files = { { "www/next.js", "var loadedNext = true;" } };
        start(std::move(options));
        // "cbw" and "cbf" become the callback ids under which events of "w" and "f" reach the main
        // page.
        w = makeWindow("w", "cbw");
        f = makeWindow("f", "cbf");
        f->setAppContext(foundation::NSString::create("another app"));
        act("createGroup", Value::array({ "g", Value::array({ Value::array({}), Value::Dictionary(), "cbg" }) }));
        mainFrame()->callBackHash().set("nog", "cbnog");
        // A fractional width shows that resize args carry the webview's size as given, 320.5 by
        // 480.
        w->webEngine()->webview()->setFrame({ { 0, 0 }, { 320.5, 480 } });
        f->webEngine()->webview()->setFrame({ { 0, 0 }, { 320.5, 480 } });
    }

    void listen(std::string const& windowId, std::string_view event)
    {
        act("addEventListener", Value::array({ windowId, Value::array({ std::string(event) }) }));
    }

    static void post(char const* name, Ref<NSObject> object, Value userInfo = {})
    {
        foundation::NSNotificationCenter::defaultCenter().post(name, std::move(object), std::move(userInfo));
    }

    // What reached the callback id: each result's {"evt", "args"}, checked for the event shape.
    std::vector<Value> messages(std::string const& callbackId)
    {
        std::vector<Value> all;
        for (auto const& result : results(callbackId)) {
            // Each event result must have status 1 and keep its callback, or the page would hear
            // only one event.
            EXPECT_EQ(result.status(), 1);
            EXPECT_TRUE(result.keepCallback());
            all.push_back(result.message());
        }
        return all;
    }

    Ref<TMBCoreAppFrame> w;
    Ref<TMBCoreAppFrame> f;
};

struct EventCase {
    std::string_view event;
    // Posts the event for the frame (or the group) that `foreign` chooses.
    std::function<void(TMBCoreAppFrame& frame, std::string const& group)> post;
    // With no args the expected message holds "evt" alone; group cases listen to "g" and "nog".
    std::optional<Value> args;
    bool group = false;
};

// The search input notifications name their window by "NwindowId", the frame id, not by the posted
// object.
Ref<NSObject> searchInput(TMBCoreAppFrame& frame, Value::Dictionary entries)
{
    entries.set("NwindowId", frame.frameID());
    return foundation::box(Value(std::move(entries)));
}

// Each event posted as the runtime posts it, twice listened to: two answers {"evt", "args"};
// the same event of a window of another app (or of a group the app does not have): none.
TEST_F(WindowEvents, EveryEventReachesEachRegistrationWithItsPayload)
{
    // The popGesture payload also carries this descriptor of "w" under "private_args".
    Value const descriptor = Value::dictionary({ { "uuid", "w" }, { "id", nullptr }, { "extras", Value::Dictionary() } });
    // Most cases post a notification whose object is the frame itself.
    auto common = [](char const* name) { return [name](TMBCoreAppFrame& frame, std::string const&) { post(name, Ref<NSObject>(&frame)); }; };
    EventCase const cases[] = {
        { "loaded", common(TMBCoreAppFrameDidLoadNotificationKey), std::nullopt },
        { "titleUpdate", [](TMBCoreAppFrame& frame, std::string const&) { frame.setDocTitle("Tea & \"cake\""); },
            Value::dictionary({ { "title", "Tea & \"cake\"" } }) },
        { "loading", common(TMBCoreAppFrameWillLoadNotificationKey), std::nullopt },
        { "failed", common(TMBCoreAppFrameLoadFailedNotificationKey), std::nullopt },
        { "show", common(TMBCoreAppFrameShowNotificationKey), std::nullopt },
        { "hide", common(TMBCoreAppFrameHideNotificationKey), std::nullopt },
        { "popGesture", [](TMBCoreAppFrame& frame, std::string const&) {
             post(TMBCoreAppFramePopGestureStartNotificationKey, Ref<NSObject>(&frame), Value::dictionary({ { "progress", 3 } }));
         },
            Value::dictionary({ { "private_args", descriptor }, { "progress", 3 } }) },
        { "popGesture", [](TMBCoreAppFrame& frame, std::string const&) {
             post(TMBCoreAppFramePopGestureEndNotificationKey, Ref<NSObject>(&frame));
         },
            Value::dictionary({ { "private_args", descriptor } }) },
        { "maskClick", common(TMBCoreAppFrameMaskClickNotificationKey), std::nullopt },
        { "recovery", common(TMBCoreAppFrameRecoveryEventName), std::nullopt },
        { "slideBounce", [](TMBCoreAppFrame& frame, std::string const&) {
             post(TMBCoreAppFrameSlideBounceNotificationKey, Ref<NSObject>(&frame), Value::dictionary({ { "position", "top" } }));
         },
            Value::dictionary({ { "position", "top" } }) },
        { "slideBounce", common(TMBCoreAppFrameSlideBounceNotificationKey), std::nullopt },
        { "selectchanged", [](TMBCoreAppFrame&, std::string const& group) {
             post(H5CoreWebviewGroupSelectchanged, nullptr, Value::dictionary({ { "id", group }, { "page", 2 } }));
         },
            Value::dictionary({ { "selectIndex", 2 } }), true },
        { "rendered", common(TMBCoreAppFrameRenderedNotificationKey), std::nullopt },
        { "resize", common(TMBCoreAppFrameResizeNotificationKey), Value::dictionary({ { "width", 320.5 }, { "height", 480.0 } }) },
        { "rendering", common(TMBCoreAppFrameRenderingNotificationKey), std::nullopt },
        { "progressChanged", [](TMBCoreAppFrame& frame, std::string const&) {
             // The progress is posted as 0.25 and arrives as 25.0.
             post(TMBCoreAppFrameProgressChangeNotificationKey,
                 foundation::NSArray::create({ Ref<NSObject>(&frame), foundation::NSNumber::numberWithDouble(0.25) }));
         },
            Value::dictionary({ { "progress", 25.0 } }) },
        { "pullToRefresh", common(TMBCoreAppFrameRefreshTableHeaderEndNotificationKey), std::nullopt },
        { "titleNViewSearchInputChanged", [](TMBCoreAppFrame& frame, std::string const&) {
             post(TMBCoreAppFrameTitleNViewSearchInputChangedNotificationKey, searchInput(frame, { { "text", "tea" } }));
         },
            Value::dictionary({ { "text", "tea" } }) },
        { "titleNViewSearchInputConfirmed", [](TMBCoreAppFrame& frame, std::string const&) {
             post(TMBCoreAppFrameTitleNViewSearchInputConfirmedNotificationKey, searchInput(frame, {}));
         },
            Value(Value::Dictionary()) },
        { "titleNViewSearchInputClicked", [](TMBCoreAppFrame& frame, std::string const&) {
             post(TMBCoreAppFrameTitleNViewSearchInputClickedNotificationKey, searchInput(frame, { { "text", "" } }));
         },
            Value::dictionary({ { "text", "" } }) },
        { "titleNViewSearchInputFocusChanged", [](TMBCoreAppFrame& frame, std::string const&) {
             // Only the text "true" gives focus true; "yes" gives false.
             post(TMBCoreAppFrameTitleNViewSearchInputFocusChangedNotificationKey, searchInput(frame, { { "focus", "true" } }));
         },
            Value::dictionary({ { "focus", true } }) },
        { "titleNViewSearchInputFocusChanged", [](TMBCoreAppFrame& frame, std::string const&) {
             post(TMBCoreAppFrameTitleNViewSearchInputFocusChangedNotificationKey, searchInput(frame, { { "focus", "yes" } }));
         },
            Value::dictionary({ { "focus", false } }) },
        // Last: a window that closes loses its registrations.
        { "close", common(TMBCoreAppFrameDidCloseNotificationKey), std::nullopt },
    };
    // Each case registers both windows twice, posts for the foreign one then for its own, and
    // expects two identical messages on its own id and none on the other. Its listeners are then
    // removed so the next case starts clean.
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.event));
        ASSERT_TRUE(ui::windowEventNamed(c.event));
        app().recorder().clear();
        std::string const own = c.group ? "g" : "w";
        std::string const other = c.group ? "nog" : "f";
        for (int twice = 0; twice < 2; ++twice) {
            listen(own, c.event);
            listen(other, c.event);
        }
        // The foreign frame is posted with "nog" as its group, the own frame with "g".
        c.post(*f, "nog");
        c.post(*w, "g");
        app().runUntilIdle();
        Value::Dictionary expected { { "evt", std::string(c.event) } };
        if (c.args)
            expected.set("args", *c.args);
        EXPECT_EQ(messages(c.group ? "cbg" : "cbw"), (std::vector<Value> { Value(expected), Value(expected) }));
        EXPECT_TRUE(results(c.group ? "cbnog" : "cbf").empty());
        act("removeEventLisenter", Value::array({ own, Value::array({ std::string(c.event) }) }));
    }
}

TEST_F(WindowEvents, TheTableHoldsTwentyOneEventsWithTheirHandlers)
{
    auto const& table = ui::windowEventTable();
    // The table has 21 entries in a fixed order; the first is close and progressChanged is at
    // index 15.
    ASSERT_EQ(table.size(), 21u);
    EXPECT_EQ(table.front().handlerName(), "handleWebviewEvent_close:");
    EXPECT_EQ(table[15].name, "progressChanged");
    EXPECT_EQ(ui::windowKeyEventNames()[0], "back");
}

TEST_F(WindowEvents, ARemovedListenerHearsNothingAndOthersStay)
{
    listen("w", "show");
    act("removeEventLisenter", Value::array({ "w", Value::array({ "show" }) }));
    // With its only listener removed, "show" has no listeners at all.
    post(TMBCoreAppFrameShowNotificationKey, w);
    EXPECT_TRUE(results("cbw").empty());
    EXPECT_EQ(plugin()->listenersOf("show"), std::vector<std::string>());

    listen("w", "show");
    // Removing "show" from "f", where nothing listens, leaves w's listener in place.
    act("removeEventLisenter", Value::array({ "f", Value::array({ "show" }) }));
    post(TMBCoreAppFrameShowNotificationKey, w);
    app().runUntilIdle();
    EXPECT_EQ(results("cbw").size(), 1u);
}

TEST_F(WindowEvents, APageWithoutACallbackEntryReceivesNothing)
{
    listen("w", "hide");
    // A non-array argument removes the main page's entry from w's callback hash, so events have
    // nowhere to go.
    act("setcallbackid", Value::array({ "w", "not an array" }));
    EXPECT_FALSE(w->callBackHash().contains(mainID()));
    post(TMBCoreAppFrameHideNotificationKey, w);
    app().runUntilIdle();
    EXPECT_TRUE(results("cbw").empty());

    // A new callback id restores delivery, now under "again".
    act("setcallbackid", Value::array({ "w", Value::array({ "again" }) }));
    post(TMBCoreAppFrameHideNotificationKey, w);
    app().runUntilIdle();
    EXPECT_EQ(results("again").size(), 1u);
}

// A real close: the listeners hear it once, then the window's registrations are gone.
TEST_F(WindowEvents, AClosedWindowIsHeardClosingAndForgotten)
{
    listen("w", "close");
    listen("w", "show");
    act("close", Value::array({ "w", Value::array({ "none", 0 }) }));
    // The close runs after loop time advances; one close result follows and the "show"
    // registrations are gone.
    loop.advance(1);
    app().runUntilIdle();
    ASSERT_EQ(results("cbw").size(), 1u);
    EXPECT_EQ(results("cbw")[0].message()["evt"], Value("close"));
    EXPECT_TRUE(plugin()->listenersOf("show").empty());
}

// Window ids are the scripts' own: a window of another app closing under the id of one of this
// app's leaves this one's registrations as they were.
TEST_F(WindowEvents, AnotherAppsWindowClosingUnderTheSameIdLeavesTheRegistrations)
{
    listen("w", "close");
    listen("w", "show");
    act("setPullToRefresh", Value::array({ "w", Value::array({ nullptr, "refreshed" }) }));
    act("overrideUrlLoading", Value::array({ "w", Value::array({ nullptr, "overridden" }) }));
    Ref<NSObject> const own = w->appContext();
    auto const another = foundation::NSString::create("another app");
    // The close is posted while "w" belongs to another app, then its context is restored before
    // anything else is posted.
    w->setAppContext(another);
    post(TMBCoreAppFrameDidCloseNotificationKey, w);
    w->setAppContext(own);

    post(TMBCoreAppFrameShowNotificationKey, w);
    post(TMBCoreAppFrameRefreshTableHeaderEndNotificationKey, w);
    post(TMBCoreAppFrameOverrideUrlLoadingNotificationKey, w, Value::dictionary({ { "url", "next.js" } }));
    app().runUntilIdle();
    // Show is still heard, and neither the refresh nor the URL-loading callback was removed.
    EXPECT_EQ(messages("cbw"), (std::vector<Value> { Value::dictionary({ { "evt", "show" } }) })) << "and no close";
    EXPECT_EQ(results("refreshed").size(), 1u);
    EXPECT_EQ(results("overridden").size(), 1u);
    EXPECT_EQ(plugin()->listenersOf("show"), (std::vector<std::string> { "w" }));
}

// Real loads and shows reach the listeners in order.
TEST_F(WindowEvents, APageLoadingInAWindowIsHeardAsItHappens)
{
    for (char const* event : { "loading", "progressChanged", "loaded", "rendered", "show", "resize" })
        listen("w", event);
    // A real load posts loading, progressChanged at 100, loaded and rendered in that order.
    w->loadPage(std::string("next.js"));
    app().runUntilIdle();
    act("show", Value::array({ "w", Value::array({ "none", 0 }) }));
    loop.advance(0.1);
    w->setFrame({ { 0, 0 }, { 200, 300 } });
    // The second frame moves the window without changing its size, so only one resize is heard.
    w->setFrame({ { 10, 10 }, { 200, 300 } });
    app().runUntilIdle();
    std::vector<Value> events;
    for (auto const& message : messages("cbw"))
        events.push_back(message["evt"]);
    EXPECT_EQ(events, (std::vector<Value> { "loading", "progressChanged", "loaded", "rendered", "show", "resize" }));
    EXPECT_EQ(messages("cbw")[1]["args"], Value::dictionary({ { "progress", 100.0 } }));
}

// A plugin that goes takes every observation it made with it.
TEST_F(WindowEvents, APluginsObservationsEndWithIt)
{
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    auto const before = center.observerCount();
    auto page = app().openFrame("var listening = true;", "listener");
    auto ui = objc::ref_cast<TGUI>(page->pluginHost().pluginNamed("UI").value());
    for (Value const& P : { Value::array({ "w", Value::array({ "show" }) }), Value::array({ "w", Value::array({ "close" }) }),
             Value::array({ "w", Value::array({ "popGesture" }) }) })
        ui->execMethod(TGMethod::create({ "UI", "addEventListener", P }, "listener"));
    ui->execMethod(TGMethod::create({ "UI", "setPullToRefresh", Value::array({ "w", Value::array({ nullptr, "r" }) }) }, "listener"));
    ui->execMethod(TGMethod::create({ "UI", "overrideUrlLoading", Value::array({ "w", Value::array({ nullptr, "o" }) }) }, "listener"));
    // The listening page's three listeners, refresh and URL override add seven observers.
    EXPECT_EQ(center.observerCount(), before + 1 + 1 + 3 + 1 + 1);
    // The test's reference to the plugin is dropped before the listening page closes.
    ui = nullptr;
    act("close", Value::array({ "listener", Value::array({ "none", 0 }) }));
    loop.advance(0.1);
    app().runUntilIdle();
    // Closing the page returns the observer count to what it was before the page opened.
    EXPECT_EQ(center.observerCount(), before);
}

}
}
