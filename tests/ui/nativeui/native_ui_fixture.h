#pragma once

// A running app whose pages reach the native UI plugin as "nativeUI", shown in a key window
// whose root controller is the engine's container and presenter, in a fixed time zone. The
// device stands for the newest system unless a test picks an older one.

#include "platform/foundation/value.h"
#include "platform/uikit/ui_view_controller.h"
#include "platform/uikit/ui_window.h"
#include "runtime/testing/test_app.h"
#include "tests/support/fixed_time_zone.h"
#include "tests/support/fresh_process_fixture.h"
#include "ui/nativeui/tg_native_ui.h"

#include <memory>
#include <string>
#include <vector>

class TMBAppWindowStack;
class TMBCoreAppFrame;

namespace nativeuitest {

using foundation::Value;
using Result = runtime::testing::BridgeRecorder::Result;

class NativeUIFixture : public testsupport::FreshProcessFixture {
protected:
    NativeUIFixture();
    ~NativeUIFixture() override;
    void TearDown() override;

    runtime::testing::TestApp& app() { return *m_app; }
    Ref<TMBCoreAppFrame> mainFrame();
    Ref<TMBAppWindowStack> stack();
    Ref<TGNativeUI> plugin(Ref<TMBCoreAppFrame> frame = nullptr);

    // Calls the action from the frame (the main one by default) and runs the loop until idle.
    void call(std::string const& action, Value arguments, Ref<TMBCoreAppFrame> frame = nullptr);
    Value callSync(std::string const& action, Value arguments);
    // What the callback id received in the frame, in order.
    std::vector<Result> answers(std::string const& callbackId, Ref<TMBCoreAppFrame> frame = nullptr);
    // The messages of those answers.
    std::vector<Value> messages(std::string const& callbackId, Ref<TMBCoreAppFrame> frame = nullptr);

    // The controller on top of the key window, as T (null when it is another kind).
    template<class T>
    Ref<T> presented() const
    {
        return objc::ref_cast<T>(window->topmostViewController());
    }

    // A second page, shown, with the plugin made in it.
    Ref<TMBCoreAppFrame> openPage();
    // Closes the page; its plugins are released once the close has ended.
    void closePage(Ref<TMBCoreAppFrame> const& frame);

    testsupport::FixedTimeZone zone { "JST-9" };
    Ref<uikit::UIWindow> window;
    Ref<uikit::UIViewController> root;

private:
    std::unique_ptr<runtime::testing::TestApp> m_app;
};

}
