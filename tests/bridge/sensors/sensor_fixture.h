/*
 * Builds a test app whose configuration names the two sensor plugins, and wraps the page calls,
 * result lookups and frame closing that the sensor tests need. The app is a member built from
 * sensorApp(), so the sensor classes are registered before the app exists. Every helper works on
 * the main frame unless it is given another.
 */
#pragma once

// A running app whose pages reach the sensor plugins ("accelerometer" → TGAccelerometer,
// "proximity" → TGProximity), with the sensors as a fresh process has them.

#include "bridge/sensors/register_sensor_classes.h"
#include "platform/foundation/value.h"
#include "platform/motion/ui_accelerometer.h"
#include "platform/motion/ui_device_proximity.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/testing/test_app.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"
#include "tests/support/fresh_process_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sensortest {

using foundation::Value;
using Result = runtime::testing::BridgeRecorder::Result;

inline runtime::testing::TestApp::Options sensorApp()
{
    // Registered here, ahead of the options that name the classes, because the member initializer
    // runs this before the TestApp is built.
    bridge::registerSensorClasses();
    runtime::testing::TestApp::Options options;
    options.plugins = { { "accelerometer", "TGAccelerometer" }, { "proximity", "TGProximity" } };
    return options;
}

class SensorFixture : public testsupport::FreshProcessFixture {
protected:
    void exec(std::string const& plugin, std::string const& action, Value arguments = Value::Array())
    {
        execIn(*app.mainFrame(), plugin, action, std::move(arguments));
    }
    void execIn(TMBCoreAppFrame& frame, std::string const& plugin, std::string const& action, Value arguments)
    {
        // A refused call fails the test with the action's name, but the test goes on.
        EXPECT_TRUE(app.exec(frame, plugin, action, std::move(arguments))) << action;
    }
    std::vector<Result> resultsFor(std::string const& callbackId, TMBCoreAppFrame* frame = nullptr)
    {
        // Results are kept per frame id, so a null frame means the main frame's results.
        return app.recorder().resultsFor((frame ? frame : app.mainFrame().get())->frameID(), callbackId);
    }
    template<class Plugin>
    Ref<Plugin> plugin(std::string const& name, TMBCoreAppFrame* frame = nullptr)
    {
        return objc::ref_cast<Plugin>((frame ? frame : app.mainFrame().get())->pluginHost().existingPlugin(name));
    }
    void closeFrame(Ref<TMBCoreAppFrame> frame)
    {
        // Runs the loop after closing so that the frame's teardown has happened before the test
        // checks the plugin or the sensor.
        app.app()->appWindow()->closeFrame(std::move(frame), { "none", 0 });
        app.runUntilIdle();
    }

    runtime::testing::TestApp app { sensorApp() };
};

}
