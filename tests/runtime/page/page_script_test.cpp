// Pages placing native elements through vexa.page, in the embedded engine.

#include "page_test_classes.h"

#include "platform/foundation/boxing.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/support/main_loop_fixture.h"

#include <gtest/gtest.h>

using foundation::Value;

namespace pagetest {
namespace {

// Runs a whole test app whose launch script is the page, so elements and module calls go through
// the embedded engine.
class PageScriptTest : public testsupport::MainLoopFixture {
protected:
    PageScriptTest() { registerPageTestClasses(); }

    void TearDown() override
    {
        // The app is released before the main-loop fixture's own teardown runs.
        app.reset();
        MainLoopFixture::TearDown();
    }

    // Only the "recorder" component and the "echo" module are registered, and the script runs as
    // the app launches.
    void startApp(std::string const& script)
    {
        app = std::make_unique<runtime::testing::TestApp>(runtime::testing::TestApp::Options {
            .launchScript = script,
            .components = { { "recorder", "PageTestRecordingComponent" } },
            .modules = { { "echo", "PageTestEchoModule" } },
        });
    }

    // Null when the main frame has no page instance; recorder then also answers null.
    Ref<QNKavoInstance> pageInstance() const { return ref_cast<QNKavoInstance>(app->mainFrame()->pageInstance()); }
    Ref<RecordingComponent> recorder(std::string const& ref) const
    {
        auto instance = pageInstance();
        return instance ? ref_cast<RecordingComponent>(instance->componentForRef(ref)) : nullptr;
    }

    // A script error is recorded as a test failure, yet the unboxed result is still returned.
    Value pageValue(std::string const& expression)
    {
        auto answer = app->evaluate(*app->mainFrame(), expression);
        EXPECT_FALSE(answer.error) << expression << ": " << answer.error->localizedDescription();
        return foundation::unbox(answer.result);
    }

    std::unique_ptr<runtime::testing::TestApp> app;
};

// Places a box with one child, changes an attribute and a style, then calls its exported ring,
// which fires the event the page listens for.
constexpr char kPlacesABox[] = R"JS(
    var heard = [];
    var box = vexa.page.createElement({
        type: 'recorder', ref: 'box',
        styles: { left: 10, top: 20, width: 200, height: 100 },
        attributes: { src: 'a.mp4' },
        events: { ring: function (event) { heard.push(event.type + ' ' + event.detail + ' ' + (event.target === box) + ' ' + (this === box)); } },
        children: [{ type: 'recorder', ref: 'cover', styles: { width: '50%' } }]
    });
    box.setAttributes({ src: 'b.mp4' });
    box.setStyles({ top: 30 });
    box.call('ring', 'one');
)JS";

TEST_F(PageScriptTest, APagePlacesAnElementTreeChangesItCallsItAndHearsItsEvents)
{
    startApp(kPlacesABox);
    auto box = recorder("box");
    ASSERT_TRUE(box);
    // init sees the attributes as first given; the later changes arrive through updateAttributes
    // and updateStyles with only the changed keys.
    EXPECT_EQ(box->hooks, (std::vector<std::string> {
        R"(init {"src":"a.mp4"})",
        "addEvent:ring",
        "loadView",
        "viewDidLoad",
        "insertSubview:cover atIndex:0",
        R"(updateAttributes: {"src":"b.mp4"})",
        R"(updateStyles: {"top":30})",
        "layoutDidFinish",
    }));
    // The listener reports the event's type and detail, and that both event.target and this are
    // the box.
    EXPECT_EQ(pageValue("heard.join('|')"), Value("ring one true true"));
    // viewWidth is a synchronous export, so the page receives the laid-out width straight away.
    EXPECT_EQ(pageValue("String(box.call('viewWidth'))"), Value("200"));
    EXPECT_EQ(pageValue("[box.children.length, box.children[0].ref, box.children[0].parent === box, vexa.page.getElement('cover') === box.children[0]].join()"),
        Value("1,cover,true,true"));

    // The views are in the frame, over its page, where they were laid out.
    auto root = pageInstance()->rootView();
    EXPECT_EQ(root->superview(), app->mainFrame());
    EXPECT_EQ(root->frame(), app->mainFrame()->bounds());
    EXPECT_EQ(box->view()->superview(), root);
    // Top moved from 20 to 30 by setStyles, and left and size stay as first given.
    EXPECT_EQ(box->view()->frame(), (CGRect { { 10, 30 }, { 200, 100 } }));
    EXPECT_EQ(recorder("cover")->view()->superview(), box->view());
    // The cover's width of 50% of the box's 200 gives 100, and its height matches the box's 100.
    EXPECT_EQ(recorder("cover")->view()->frame(), (CGRect { { 0, 0 }, { 100, 100 } }));
}

// Adding the same listener twice keeps one entry. The component hears addEvent only for the first
// listener of a type and removeEvent only when the last one leaves.
TEST_F(PageScriptTest, TheComponentHearsOfTheFirstListenerAndTheLastOneLeaving)
{
    startApp(R"JS(
        var heard = [];
        var first = function (e) { heard.push('first ' + e.detail); };
        var second = function (e) { heard.push('second ' + e.detail); };
        var box = vexa.page.createElement({ type: 'recorder', ref: 'box' });
        box.addEventListener('ring', first);
        box.addEventListener('ring', second);
        box.addEventListener('ring', second);
        box.call('ring', 'both');
        setTimeout(function () {
            box.removeEventListener('ring', first);
            box.call('ring', 'one left');
            setTimeout(function () {
                box.removeEventListener('ring', second);
                box.call('ring', 'nobody');
            }, 10);
        }, 10);
    )JS");
    app->runUntilIdle();
    // advance takes seconds here, so 0.03 covers both nested 10 ms timers.
    loop.advance(0.03);
    app->runUntilIdle();
    // "second" is heard once per call despite being added twice, and "nobody" is never heard.
    EXPECT_EQ(pageValue("heard.join('|')"), Value("first both|second both|second one left"));
    auto const& hooks = recorder("box")->hooks;
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "addEvent:ring"), 1);
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "removeEvent:ring"), 1);
}

TEST_F(PageScriptTest, CallbacksAndTheGlobalEventsOfModulesReachThePage)
{
    startApp(R"JS(
        var heard = [];
        var answer = vexa.page.callModule('echo', 'fetch', 'k1', function (result) { heard.push('fetched ' + result.key); });
        var sum = vexa.page.callModule('echo', 'sum', 2, 0.5);
        vexa.page.addEventListener('news', function (params) { heard.push('news ' + JSON.stringify(params.data)); });
        vexa.page.callModule('echo', 'announce', 'news');
        vexa.page.callModule('echo', 'announce', 'other');
    )JS");
    // An asynchronous callModule returns nothing, which joins as empty text, so the result reads
    // ",2.5".
    EXPECT_EQ(pageValue("[answer, sum].join()"), Value(",2.5"));
    // Only "news" has a listener, so the "other" announcement is not heard.
    EXPECT_EQ(pageValue("heard.join('|')"), Value(R"(fetched k1|news [1,"two",true])"));
}

// A script call that must throw, and text its error message must contain.
struct RefusedCall {
    char const* call;
    char const* message;
};

TEST_F(PageScriptTest, RefusedCallsThrowInThePage)
{
    startApp("var box = vexa.page.createElement({ type: 'recorder', ref: 'box' });");
    RefusedCall const cases[] = {
        { "vexa.page.createElement({ type: 'nothing' })", "no component serves elements of type nothing" },
        { "vexa.page.createElement({ type: 'recorder', ref: 'box' })", "an element already has the ref box" },
        { "vexa.page.createElement('recorder')", "an element is described by an object with a type" },
        { "box.call('secret')", "PageTestRecordingComponent exports no method secret" },
        { "vexa.page.callModule('nothing', 'echo', 1)", "no module is named nothing" },
        { "vexa.page._native('explode')", "no page call is named explode" },
        { "vexa.page._native('attributes')", "the element's ref is missing" },
        { "vexa.page._native('create', { ref: 'x' })", "an element needs a ref and a type" },
    };
    for (auto const& c : cases) {
        // Wraps the call so the page returns the thrown message, or "no error" when nothing was
        // thrown.
        auto const thrown = pageValue(std::string("(function () { try { ") + c.call + "; return 'no error'; } catch (e) { return e.message; } })()");
        ASSERT_TRUE(thrown.isString()) << c.call;
        EXPECT_NE(thrown.asString().find(c.message), std::string::npos) << c.call << ": " << thrown.asString();
    }
    // Only the box placed at launch is in the root view; none of the refused creations added a
    // view.
    EXPECT_EQ(pageInstance()->rootView()->subviews().size(), 1u);
}

TEST_F(PageScriptTest, RemovedElementsAndThoseOfAReplacedPageLeaveTheFrame)
{
    startApp(R"JS(
        var box = vexa.page.createElement({ type: 'recorder', ref: 'box', children: [{ type: 'recorder', ref: 'inner' }] });
        var other = vexa.page.createElement({ type: 'recorder', ref: 'other' });
        box.remove();
    )JS");
    auto first = pageInstance();
    ASSERT_TRUE(first);
    // Removing the box also removes its child from the instance.
    EXPECT_FALSE(first->componentForRef("inner"));
    EXPECT_EQ(pageValue("[vexa.page.getElement('box'), vexa.page.getElement('inner')].join()"), Value(","));
    auto other = recorder("other");
    ASSERT_TRUE(other);

    // Loading a page replaces the frame's page instance, which must tear down the old one.
    app->mainFrame()->loadPage(app->mainFrame()->baseURL() + "index.js");
    app->runUntilIdle();
    EXPECT_TRUE(first->isDestroyed());
    // The surviving element's view was unloaded as its instance was destroyed.
    EXPECT_EQ(other->hooks.back(), "viewDidUnload");
    EXPECT_EQ(first->rootView()->superview(), nullptr);
    // The page placed its box again, in a fresh instance.
    EXPECT_NE(pageInstance(), first);
    EXPECT_TRUE(recorder("other"));
}

TEST_F(PageScriptTest, ThePageInstanceMapsScriptPathsAgainstItsOwnAppsRoots)
{
    // Any launch script will do; the test only needs the page instance to exist.
    startApp("vexa.page.callModule('echo', 'sum', 1, 2);");
    auto instance = pageInstance();
    ASSERT_TRUE(instance);
    auto const expected = app->app()->pathContext();
    EXPECT_FALSE(expected.wwwPath.empty());
    // The instance takes its path roots from its own app's path context.
    EXPECT_EQ(instance->pathContext().wwwPath, expected.wwwPath);
    EXPECT_EQ(instance->pathContext().documentPath, expected.documentPath);
}

}
}
