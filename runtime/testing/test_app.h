#pragma once

// Test face for the runtime and for plugins: a throwaway app with the engine running on it.
// It makes a temporary sandbox, writes an app folder (manifest.json, www/<launch> and any extra
// files) into it, points the main bundle at a folder whose apps/ holds it, registers the
// runtime's classes, initialises the engine (TMBCore) and starts it, then runs the main loop
// until idle so the launch page has run. Destruction destroys the engine and puts the main
// bundle and sandbox back.
//
//   runtime::testing::TestApp app({ .launchScript = "var id = vexa.bridge.callbackId(...);",
//                                   .plugins = { { "echo", "TGEcho" } } });
//   auto results = app.recorder().resultsFor(app.mainFrame()->frameID(), "cb1");
//
// Needs a main loop on a virtual clock installed (tests/support/main_loop_fixture.h); use it on
// that loop's thread only. One TestApp at a time.

#include "platform/foundation/ns_error.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "runtime/pluginhost/tmb_plugin_host.h"
#include "runtime/testing/bridge_recorder.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

class TMBCoreApp;
class TMBCoreAppFrame;

namespace runtime::testing {

class TestApp {
public:
    struct Options {
        std::string id = "test.app";
        std::string name = "Test app";
        std::string launch = "index.js";
        // The text of www/<launch>.
        std::string launchScript {};
        // Script-side plugin name to class name.
        std::map<std::string, std::string> plugins {};
        // Page element type to component class name, page module name to module class name.
        std::map<std::string, std::string> components {};
        std::map<std::string, std::string> modules {};
        foundation::Value features {};
        foundation::Value settings {};
        // Information keys merged into the bundle's Info.plist (display name, background modes,
        // usage texts, URL types); with none the bundle has no Info.plist.
        foundation::Value info {};
        // The engine's run mode.
        int runMode = 0;
        // More files, by path relative to the app folder ("www/page2.js").
        std::map<std::string, std::string> files {};
    };
    struct Evaluation {
        Ref<NSObject> result;
        Ref<foundation::NSError> error;
    };

    explicit TestApp(Options options);
    ~TestApp();
    TestApp(TestApp const&) = delete;
    TestApp& operator=(TestApp const&) = delete;

    Ref<TMBCoreApp> app() const;
    Ref<TMBCoreAppFrame> mainFrame() const;
    foundation::Sandbox const& sandbox() const { return m_sandbox.sandbox(); }
    std::filesystem::path const& appFolder() const { return m_appFolder; }
    BridgeRecorder& recorder() { return m_recorder; }

    // A new frame (kind 2) running the script, shown; the loop is run until idle.
    Ref<TMBCoreAppFrame> openFrame(std::string const& script, std::string frameID = {});
    // Evaluates in the frame and runs the loop until the answer came.
    Evaluation evaluate(TMBCoreAppFrame& frame, std::string const& script);
    // Calls as vexa.bridge.exec / execSync would, then runs the loop until idle.
    foundation::ErrorOr<void> exec(TMBCoreAppFrame& frame, std::string const& plugin, std::string const& action,
        foundation::Value arguments);
    foundation::ErrorOr<TMBPluginHost::SyncAnswer> execSync(TMBCoreAppFrame& frame, std::string const& plugin,
        std::string const& action, foundation::Value arguments);
    void runUntilIdle();

    // A plugin call and its answers: exec, then what `callbackId` received in the frame. With
    // `wait` set it first runs the loop until that id has an answer, background work included
    // (for actions that answer from other threads), then until idle. A call the runtime refused
    // answers its error.
    enum class Wait { No, ForAnAnswer };
    foundation::ErrorOr<std::vector<BridgeRecorder::Result>> call(TMBCoreAppFrame& frame, std::string const& plugin, std::string const& action,
        foundation::Value arguments, std::string const& callbackId, Wait wait = Wait::No);

private:
    foundation::TemporarySandbox m_sandbox;
    BridgeRecorder m_recorder;
    std::filesystem::path m_previousBundle;
    std::filesystem::path m_appFolder;
    int m_pages { 0 };
};

}
