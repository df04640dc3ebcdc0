/*
 * Tests the share control, a view the Share plugin adds to the page's scroll view. The tests cover
 * creating it and changing its visibility, passing its login view's events to the callback named
 * at creation, and what partial or failed authorizations report. Behaviours set on TGShareSample
 * before `start` decide how and when the sample service answers. The fixture's `call` and
 * `answers` drive the plugin and read results.
 */
#include "tests/services/share/share_fixture.h"

#include "platform/foundation/ns_error.h"
#include "platform/uikit/ui_view.h"
#include "runtime/plugin/tg_plugin.h"
#include "services/share/tg_share.h"
#include "services/share/tg_share_control.h"
#include "services/share/tg_share_manager.h"

using foundation::Value;
using sharetest::json;

namespace {

class ShareControlTest : public sharetest::ShareFixture {
protected:
    // Controls are found as subviews of the plugin's webview scroll view.
    Ref<uikit::UIView> page() { return objc::ref_cast<TGPlugin>(*m_app->mainFrame()->pluginHost().pluginNamed("Share"))->webviewScrollView(); }

    std::vector<Ref<TGShareControl>> controls()
    {
        std::vector<Ref<TGShareControl>> found;
        for (auto const& view : page()->subviews())
            if (auto control = objc::ref_cast<TGShareControl>(view))
                found.push_back(control);
        return found;
    }
};

TEST_F(ShareControlTest, ASecondCreateOnlyChangesTheControlsVisibility)
{
    start();
    // Arguments are the id, the callback, visibility, then x, y, width and height, so this control
    // is 200 wide.
    call("create", Value::array({ "c1", "ev", true, 10, 20, 200, 100 }));
    ASSERT_EQ(controls().size(), 1u);
    auto control = controls()[0];
    EXPECT_FALSE(control->isHidden());
    EXPECT_EQ(control->frame().size.width, 200);
    // Reusing "c1" makes no new control and keeps its frame and callback "ev"; only `false` takes
    // effect, hiding it.
    call("create", Value::array({ "c1", "other", false, 0, 0, 50, 50 }));
    ASSERT_EQ(controls().size(), 1u);
    EXPECT_EQ(controls()[0].get(), control.get());
    EXPECT_TRUE(control->isHidden());
    EXPECT_EQ(control->frame().size.width, 200);
    EXPECT_EQ(control->callBackID(), "ev");
    call("setVisible", Value::array({ "c1", "true" }));
    EXPECT_FALSE(control->isHidden());
    // An array is neither text nor a number, so visibility stays as it was.
    call("setVisible", Value::array({ "c1", Value::array({}) }));
    EXPECT_FALSE(control->isHidden()) << "visible must be text or a number";
}

TEST_F(ShareControlTest, TheLoginViewsEventsReachTheControlsCallback)
{
    TGShareSample::setBehaviour("sample", { .after = 0.5 });
    start();
    call("create", Value::array({ "c1", "ev", true, 0, 0, 200, 100 }));
    call("load", Value::array({ "c1", "sample" }));
    // Advancing the clock by the behaviour's 0.5 lets the delayed login answer arrive, giving a
    // "load" event and then an "auth" event.
    loop.advance(0.5);
    auto heard = answers("ev");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].message(), json(R"({"evt": "load"})"));
    EXPECT_EQ(heard[1].message(), json(R"({"evt": "auth", "type": "sample", "authenticated": true, "accessToken": ""})"));
    EXPECT_TRUE(heard[0].keepCallback() && heard[1].keepCallback());
    EXPECT_TRUE(controls()[0]->authView());
}

TEST_F(ShareControlTest, AnAuthorizationWithoutATypeOrTokenSaysLess)
{
    start();
    call("getServices", Value::array({ "cb" }));
    auto manager = objc::ref_cast<TGShareManager>(*m_app->mainFrame()->pluginHost().pluginNamed("Share"));
    auto service = manager->getShareObjectByType("sample");
    auto control = TGShareControl::create({ { 0, 0 }, { 10, 10 } }, "ev");
    control->setBridge(service);
    // Without an engine type the event carries only "auth". Once the type is set and the token
    // cleared, type and authenticated are added, still without accessToken.
    control->onauthenticated();
    service->setAccessToken(std::nullopt);
    control->setEngineType("sample");
    control->onauthenticated();
    EXPECT_EQ(messages("ev"), (std::vector<Value> { json(R"({"evt": "auth"})"),
                                  json(R"({"evt": "auth", "type": "sample", "authenticated": true})") }));
}

TEST_F(ShareControlTest, AFailedLoginIsAnErrorThatKeepsTheCallback)
{
    // Makes the sample's authorization fail with code 1001 after 0.5, and the message is built
    // from that code.
    TGShareSample::setBehaviour("sample", { .authorize = ShareSampleBehaviour::Answer::Fail, .authorizeCode = 1001, .after = 0.5 });
    start();
    call("create", Value::array({ "c1", "ev", true, 0, 0, 200, 100 }));
    call("load", Value::array({ "c1", "sample" }));
    loop.advance(0.5);
    auto heard = answers("ev");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].status(), 2);
    EXPECT_EQ(heard[1].message(), Value::dictionary({ { "code", 1001 }, { "message", "The sample service failed (1001)" } }));
    EXPECT_TRUE(heard[1].keepCallback());
    call("getServices", Value::array({ "cb" }));
    // After the failure, getServices lists the sample as not authenticated and without an
    // accessToken.
    EXPECT_EQ(answers("cb").at(0).message()[0]["authenticated"], Value(false));
    EXPECT_FALSE(answers("cb").at(0).message()[0].asDictionary().contains("accessToken"));
}

}
