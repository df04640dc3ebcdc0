#include "platform/foundation/notification_center.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "runtime/window/tmb_frame_notifications.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/ui/window/window_fixture.h"

namespace uitest {
namespace {

// The main page and a second page ("pager") each keep a created view and listen to window "w"
// (events through w's callback entries "cbw" and "p-events", refresh ends, URL overrides).
class PageClose : public WindowFixture {
protected:
    void SetUp() override
    {
        start();
        w = makeWindow("w", "cbw");
        page = app().openFrame("var paging = true;", "pager");
        pageUI = objc::ref_cast<TGUI>(page->pluginHost().pluginNamed("UI").value());

        pageAct("createView", Value::array({ nullptr, Value::array({ "test", "pv" }) }));
        pageAct("setcallbackid", Value::array({ "w", Value::array({ "p-events" }) }));
        mainView = makeView("mv");
        for (bool const byPage : { true, false }) {
            std::string const prefix = byPage ? "p-" : "m-";
            auto const perform = [this, byPage](std::string const& action, Value P) {
                if (byPage)
                    pageAct(action, std::move(P));
                else
                    act(action, std::move(P));
            };
            perform("addEventListener", Value::array({ "w", Value::array({ "hide" }) }));
            perform("setPullToRefresh", Value::array({ "w", Value::array({ nullptr, prefix + "refresh" }) }));
            perform("overrideUrlLoading", Value::array({ "w", Value::array({ nullptr, prefix + "url" }) }));
        }
    }

    void pageAct(std::string const& action, Value P)
    {
        pageUI->execMethod(TGMethod::create({ "UI", action, std::move(P) }, page->frameID()));
        app().runUntilIdle();
    }

    Ref<TMBCoreAppFrame> w;
    Ref<TMBCoreAppFrame> page;
    Ref<TGUI> pageUI;
    Ref<UITestView> mainView;
};

// The page's view goes when its close starts, long before its plugin goes at the close's end;
// neither the show it awaited nor any event of w answers it afterwards; the main page keeps
// its view and hears w as before.
TEST_F(PageClose, APageThatStartsClosingLetsGoOfItsViewsAndHearsNothingMore)
{
    pageAct("show", Value::array({ "w", Value::array({ "slide-in-right", 300, nullptr, "p-shown" }) }));
    Weak<TMBNView> pageView = pageUI->createdView("pv");
    Weak<TGUI> pagePlugin = pageUI;
    pageUI = nullptr;
    ASSERT_TRUE(pageView.lock());

    stack()->closeFrame(page, { "slide-out-right", 0.5 });
    app().runUntilIdle();
    EXPECT_FALSE(pageView.lock()) << "let go at the start of the close";
    EXPECT_TRUE(pagePlugin.lock()) << "the plugin lives to the close's end";

    loop.advance(1);
    EXPECT_FALSE(pagePlugin.lock());
    auto& center = foundation::NSNotificationCenter::defaultCenter();
    center.post(TMBCoreAppFrameRefreshTableHeaderEndNotificationKey, w);
    center.post(TMBCoreAppFrameOverrideUrlLoadingNotificationKey, w, Value::dictionary({ { "url", "next.html" } }));
    act("hide", Value::array({ "w", Value::array({ "none", 0 }) }));
    loop.advance(0.1);

    for (auto const& result : app().recorder().results())
        EXPECT_FALSE(result.callbackId.starts_with("p-")) << result.callbackId << " reached frame '" << result.frameID << "'";
    EXPECT_EQ(plugin()->createdView("mv"), Ref<TMBNView>(mainView));
    ASSERT_EQ(results("cbw").size(), 1u);
    EXPECT_EQ(results("cbw")[0].message(), Value::dictionary({ { "evt", "hide" } }));
    EXPECT_EQ(results("m-refresh").size(), 1u);
    ASSERT_EQ(results("m-url").size(), 1u);
    EXPECT_EQ(results("m-url")[0].message(), Value::dictionary({ { "url", "next.html" } }));
}

}
}
