#include "platform/uikit/ui_action_sheet.h"
#include "platform/uikit/ui_alert_view.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/ui/h5_core_alert_view_controller.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/platform/foundation/value_printer.h"
#include "tests/ui/nativeui/native_ui_fixture.h"

#include <gtest/gtest.h>

namespace nativeuitest {
namespace {

// On older systems sheets and prompts are views of their own, so several popups can be open
// beside one presented alert.
class PageClose : public NativeUIFixture {
protected:
    PageClose() { JTDeviceOSInfo::setSystemVersion(2); }

    Ref<uikit::UIActionSheet> openSheet(std::string const& callbackId, std::string const& uuid, Ref<TMBCoreAppFrame> frame = nullptr)
    {
        call("actionSheet", Value::array({ "cb", Value::array({ Value::dictionary({ { "buttons", Value::array({
            Value::dictionary({ { "title", "P" } }) }) } }), callbackId, uuid }) }), frame);
        auto const sheets = uikit::UIActionSheet::visibleActionSheets();
        return sheets.empty() ? nullptr : sheets.back();
    }
};

// The popups of a page go when its close starts, long before its plugin goes at the close's end,
// and none answers the page afterwards; another page's popup stays open and answerable.
TEST_F(PageClose, APageThatStartsClosingDismissesItsPopupsAtOnceAndHearsNothingMore)
{
    auto mainSheet = openSheet("main-sheet", "mu");
    auto page = openPage();
    call("confirm", Value::array({ "cb", Value::array({ "Sure?", "p-edge", Value::dictionary({ { "verticalAlign", "top" } }) }) }), page);
    Weak<H5CoreAlertViewController> edge = presented<H5CoreAlertViewController>();
    call("prompt", Value::array({ "cb", Value::array({ "Name?", "p-prompt" }) }), page);
    auto prompt = uikit::UIAlertView::visibleAlertViews().back();
    Weak<uikit::UIActionSheet> sheet = openSheet("p-sheet", "pu", page);
    Weak<TGNativeUI> pagePlugin = plugin(page);
    ASSERT_TRUE(edge.lock());
    ASSERT_TRUE(sheet.lock());
    ASSERT_NE(sheet.lock(), mainSheet);
    ASSERT_EQ(pagePlugin.lock()->openPopupCount(), 3u);

    stack()->closeFrame(page, { "slide-out-right", 0.3 });
    loop.runUntilIdle();

    EXPECT_FALSE(edge.lock()) << "dismissed and freed";
    EXPECT_FALSE(sheet.lock()) << "dismissed and freed";
    ASSERT_TRUE(pagePlugin.lock()) << "the plugin lives to the close's end";
    EXPECT_EQ(pagePlugin.lock()->openPopupCount(), 0u);
    EXPECT_EQ(pagePlugin.lock()->closableObjectCount(), 0u);
    EXPECT_FALSE(prompt->delegate()) << "the older prompt stays on screen, answering nobody";
    EXPECT_TRUE(prompt->tapButtonAtIndex(0));
    loop.advance(1);
    EXPECT_FALSE(pagePlugin.lock());
    for (char const* callbackId : { "p-edge", "p-prompt", "p-sheet" })
        EXPECT_TRUE(answers(callbackId, page).empty()) << callbackId;

    EXPECT_TRUE(mainSheet->isVisible());
    EXPECT_EQ(plugin()->openPopupCount(), 1u);
    call("_NativeObj_close", Value::array({ "mu" }));
    EXPECT_FALSE(mainSheet->isVisible());
    EXPECT_EQ(messages("main-sheet"), (std::vector<Value> { -1 }));
}

// A later sheet under a uuid takes the entry only: the earlier one stays open and answers its
// own taps, and closing by the uuid closes the later one.
TEST_F(PageClose, ALaterSheetUnderTheSameUuidLeavesTheEarlierOneOpen)
{
    auto first = openSheet("first", "u");
    auto second = openSheet("second", "u");
    ASSERT_NE(first, second);
    EXPECT_EQ(plugin()->closableObjectCount(), 1u);

    call("_NativeObj_close", Value::array({ "u" }));
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    first->tapButtonAtIndex(0);
    loop.runUntilIdle();
    EXPECT_EQ(messages("second"), (std::vector<Value> { -1 }));
    EXPECT_EQ(messages("first"), (std::vector<Value> { 1 }));
    EXPECT_EQ(plugin()->openPopupCount(), 0u);
}

}
}
