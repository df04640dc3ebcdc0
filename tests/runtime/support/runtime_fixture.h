#pragma once

// A main loop on a virtual clock, the test plugin classes registered, and a fresh hook log.
// startApp() brings up a TestApp whose plugins "rec" and "rec2" are RTRecordingPlugin and "bad"
// names a class that is not a plugin.

#include "platform/foundation/boxing.h"
#include "tests/platform/foundation/value_printer.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/runtime/support/recording_plugin.h"
#include "tests/support/main_loop_fixture.h"

#include <memory>
#include <string>

class RuntimeFixture : public testsupport::MainLoopFixture {
protected:
    RuntimeFixture()
    {
        registerTestPluginClasses();
        RTRecordingPlugin::hookLog().clear();
        RTRecordingPlugin::lastMethod() = nullptr;
        RTRecordingPlugin::nextAnswer() = nullptr;
    }

    void TearDown() override
    {
        app.reset();
        RTRecordingPlugin::lastMethod() = nullptr;
        RTRecordingPlugin::nextAnswer() = nullptr;
        MainLoopFixture::TearDown();
    }

    runtime::testing::TestApp& startApp(std::string launchScript = {}, runtime::testing::TestApp::Options options = {})
    {
        options.launchScript = std::move(launchScript);
        options.plugins.emplace("rec", "RTRecordingPlugin");
        options.plugins.emplace("rec2", "RTRecordingPlugin");
        options.plugins.emplace("bad", "RTNotAPlugin");
        options.plugins.emplace("ghost", "RTNoSuchClass");
        app = std::make_unique<runtime::testing::TestApp>(std::move(options));
        return *app;
    }

    // The page's value of an expression, failing the test on a script error.
    foundation::Value pageValue(std::string const& expression, TMBCoreAppFrame* frame = nullptr);

    std::unique_ptr<runtime::testing::TestApp> app;
};

inline foundation::Value RuntimeFixture::pageValue(std::string const& expression, TMBCoreAppFrame* frame)
{
    auto answer = app->evaluate(frame ? *frame : *app->mainFrame(), expression);
    EXPECT_FALSE(answer.error) << expression << ": " << answer.error->localizedDescription();
    return foundation::unbox(answer.result);
}
