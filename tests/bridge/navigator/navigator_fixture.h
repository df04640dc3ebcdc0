#pragma once

// A running app whose pages reach the navigator ("navigator" → TGNavigator), with the
// navigator's records, call helpers and the device put back after each test.

#include "bridge/navigator/navigator_state.h"
#include "bridge/navigator/register_navigator_classes.h"
#include "platform/foundation/value.h"
#include "platform/network/ns_http_cookie_storage.h"
#include "platform/uikit/ui_application.h"
#include "platform/uikit/ui_device.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/testing/test_app.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace navigatortest {

using foundation::Value;
using Result = runtime::testing::BridgeRecorder::Result;

inline runtime::testing::TestApp::Options navigatorApp()
{
    bridge::registerNavigatorClasses();
    runtime::testing::TestApp::Options options;
    options.plugins = { { "navigator", "TGNavigator" } };
    return options;
}

class NavigatorFixture : public testsupport::FreshProcessFixture {
protected:
    ~NavigatorFixture() override { network::NSHTTPCookieStorage::sharedHTTPCookieStorage()->removeAllCookies(); }

    // A synchronous action of the main frame's navigator; undefined reads as null.
    Value sync(std::string const& action, Value arguments = Value::Array()) { return syncIn(*app.mainFrame(), action, std::move(arguments)); }
    Value syncIn(TMBCoreAppFrame& frame, std::string const& action, Value arguments)
    {
        auto answer = app.execSync(frame, "navigator", action, std::move(arguments));
        EXPECT_TRUE(answer) << action;
        return answer && *answer ? **answer : Value();
    }
    // An action without an answer value, or one answering a callback id; answers what that id got.
    std::vector<Result> exec(std::string const& action, Value arguments = Value::Array()) { return execIn(*app.mainFrame(), action, std::move(arguments)); }
    std::vector<Result> execIn(TMBCoreAppFrame& frame, std::string const& action, Value arguments, std::string const& callbackId = "cb")
    {
        auto answers = app.call(frame, "navigator", action, std::move(arguments), callbackId);
        EXPECT_TRUE(answers) << action;
        return answers ? *answers : std::vector<Result> {};
    }

    TMBCore& engine() { return *TMBCore::Instance(); }
    TGNavigatorAppState& appState() { return *TGNavigatorAppState::of(*app.app()); }
    TGNavigatorEngineState& engineState() { return *TGNavigatorEngineState::current(); }

    runtime::testing::TestApp app { navigatorApp() };
};

}
