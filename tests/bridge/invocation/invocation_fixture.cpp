/*
 * Builds the test app that the invocation tests share, and wraps its synchronous plugin calls and
 * the record shapes the bridge exchanges with scripts. appOptions registers the bridge and probe
 * classes before the app exists, because the constructor's initializer builds the app from those
 * options. It mounts TGInvocation as the "invocation" plugin and gives the app a one-line launch
 * script. sync, bridge and resultsFor work on the main frame unless a frame is passed in, and the
 * record helpers build plain dictionaries that can be compared as script values.
 */
#include "tests/bridge/invocation/invocation_fixture.h"

#include "bridge/register_bridge_classes.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/window/tmb_core_app_frame.h"

namespace {

runtime::testing::TestApp::Options appOptions()
{
    bridge::registerBridgeClasses();
    registerInvocationProbes();
    runtime::testing::TestApp::Options options;
    options.launchScript = "var loaded = true;";
    options.plugins = { { "invocation", "TGInvocation" } };
    return options;
}

}

InvocationTest::InvocationTest()
    : app(appOptions())
{
}

std::optional<foundation::Value> InvocationTest::sync(std::string const& action, Value::Array arguments, TMBCoreAppFrame* frame)
{
    // A null frame means the main frame, so callers only pass a frame for pages opened in other
    // windows.
    auto answer = app.execSync(frame ? *frame : *app.mainFrame(), "invocation", action, Value(std::move(arguments)));
    // An error fails the current test but still returns, so the caller carries on and compares
    // against nullopt.
    if (!answer) {
        ADD_FAILURE() << action << " failed: " << answer.error().description();
        return std::nullopt;
    }
    return *answer;
}

std::string InvocationTest::keyOf(std::optional<Value> const& record) const
{
    // A missing record gives an empty key instead of being dereferenced.
    return record ? (*record)["value"].asString() : std::string();
}

Ref<TGInvocation> InvocationTest::bridge(TMBCoreAppFrame* frame)
{
    // The plugin is looked up by its script-side name in that frame's own plugin host. The result
    // is null if the host has no such plugin.
    auto plugin = (frame ? frame : app.mainFrame().get())->pluginHost().pluginNamed("invocation");
    return plugin ? objc::ref_cast<TGInvocation>(*plugin) : nullptr;
}

std::vector<runtime::testing::BridgeRecorder::Result> InvocationTest::resultsFor(std::string const& callbackId)
{
    return app.recorder().resultsFor(app.mainFrame()->frameID(), callbackId);
}

foundation::Value InvocationTest::record(std::string const& type, Value value)
{
    return Value::dictionary({ { "type", type }, { "value", std::move(value) } });
}

foundation::Value InvocationTest::objectRecord(std::string const& className, std::string const& key)
{
    return Value::dictionary({ { "type", "object" }, { "className", className }, { "value", key } });
}

foundation::Value::Array InvocationTest::argumentRecords(std::initializer_list<std::pair<char const*, Value>> records)
{
    Value::Array list;
    // Each pair becomes a {type, value} record, in the order given, so the list lines up with the
    // method's parameters.
    for (auto const& [type, value] : records)
        list.push_back(record(type, value));
    return list;
}
