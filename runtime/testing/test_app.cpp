/*
 * Builds a throwaway app for runtime tests. The constructor writes a manifest, a launch script and
 * any extra files into an app folder under the sandbox's Bundle, points the main bundle at it,
 * registers the runtime classes, rebuilds the engine and runs the main loop until idle. The
 * destructor destroys the engine, removes the storage domains and restores the previous bundle
 * path. The other methods act on a frame and then pump the main loop so their effects are visible;
 * call also waits on the BridgeRecorder for one callback id's results.
 */
#include "runtime/testing/test_app.h"

#include "platform/dispatch/main_loop.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "runtime/app/app_info_plist.h"
#include "runtime/app/storage_manager.h"
#include "runtime/app/tmb_app_manager.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/engine/tmb_core.h"
#include "runtime/register_runtime_classes.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <cstdio>
#include <cstdlib>

namespace runtime::testing {

namespace {

// Creates the parent folders first and writes the file atomically; any failure prints the path and
// the error and aborts the test process.
void write(std::filesystem::path const& file, std::string const& text)
{
    auto& files = foundation::NSFileManager::defaultManager();
    auto made = files.createDirectoryAtPath(file.parent_path(), true);
    // When folder creation fails, written takes made's error, so the message printed is that
    // step's.
    auto written = made ? files.writeFileAtomically(file, text) : made;
    if (!written) {
        // No test can go on without its app folder.
        std::fprintf(stderr, "TestApp cannot write %s: %s\n", file.c_str(), written.error().message.c_str());
        std::abort();
    }
}

// plugins, components and modules become name-to-class dictionaries; features, settings and info
// fall back to an empty dictionary when they are not one, so a null features is written as {}.
foundation::Value manifestOf(TestApp::Options const& options)
{
    foundation::Value::Dictionary plugins;
    for (auto const& [name, className] : options.plugins)
        plugins.set(name, className);
    foundation::Value::Dictionary components;
    for (auto const& [type, className] : options.components)
        components.set(type, className);
    foundation::Value::Dictionary modules;
    for (auto const& [name, className] : options.modules)
        modules.set(name, className);
    return foundation::Value::dictionary({
        { "id", options.id },
        { "name", options.name },
        { "launch", options.launch },
        { "plugins", std::move(plugins) },
        { "components", std::move(components) },
        { "modules", std::move(modules) },
        { "features", options.features.isDictionary() ? options.features : foundation::Value::Dictionary() },
        { "settings", options.settings.isDictionary() ? options.settings : foundation::Value::Dictionary() },
        { "info", options.info.isDictionary() ? options.info : foundation::Value::Dictionary() },
    });
}

}

TestApp::TestApp(Options options)
{
    // m_sandbox is constructed before this body runs, so the bundle goes under a fresh home.
    std::filesystem::path const bundle = m_sandbox.sandbox().home() / "Bundle";
    m_appFolder = bundle / "apps" / options.id;
    write(m_appFolder / "manifest.json", foundation::writeJson(manifestOf(options)));
    write(m_appFolder / "www" / options.launch, options.launchScript);
    for (auto const& [path, text] : options.files)
        write(m_appFolder / path, text);

    // The Info.plist is written only when info is a dictionary.
    if (options.info.isDictionary()) {
        if (auto written = runtime::writeAppInfoPlist(bundle, options.id, options.name, options.info); !written) {
            std::fprintf(stderr, "TestApp cannot write its Info.plist: %s\n", written.error().message.c_str());
            std::abort();
        }
    }
    // Saved before the switch, so the destructor can restore it.
    m_previousBundle = foundation::NSBundle::mainBundle()->bundlePath();
    foundation::NSBundle::setMainBundlePath(bundle);
    runtime::registerRuntimeClasses();
    // The engine is destroyed before it is initialised, so an engine left behind by an earlier
    // test does not carry over.
    TMBCore::destoryEngine();
    TMBCore::initEngineWihtOptions(nullptr, options.runMode, nullptr);
    TMBCore::Instance()->start();
    // Lets the work queued by start() run before the test continues.
    runUntilIdle();
}

TestApp::~TestApp()
{
    TMBCore::destoryEngine();
    StorageManager::removeAllDomains();
    foundation::NSBundle::setMainBundlePath(m_previousBundle);
}

Ref<TMBCoreApp> TestApp::app() const
{
    auto engine = TMBCore::Instance();
    // null when there is no engine, as after destoryEngine.
    return engine ? engine->appManager()->getFirstApp() : nullptr;
}

Ref<TMBCoreAppFrame> TestApp::mainFrame() const
{
    auto current = app();
    return current ? current->mainFrame() : nullptr;
}

void TestApp::runUntilIdle() { dispatch::MainLoop::main().runUntilIdle(); }

Ref<TMBCoreAppFrame> TestApp::openFrame(std::string const& script, std::string frameID)
{
    // Each opened page gets a new file name (page1.js, page2.js, …), so earlier pages are not
    // overwritten.
    std::string const page = "page" + std::to_string(++m_pages) + ".js";
    write(m_appFolder / "www" / page, script);
    auto window = app()->appWindow();
    // A window-kind frame whose parent is the main frame; if none is made, null is returned before
    // anything is loaded or shown.
    auto frame = window->createFrame(std::move(frameID), TMBCoreAppFrameKindWindow, mainFrame());
    if (!frame)
        return nullptr;
    frame->loadPage(page);
    window->showFrame(frame);
    runUntilIdle();
    return frame;
}

TestApp::Evaluation TestApp::evaluate(TMBCoreAppFrame& frame, std::string const& script)
{
    Evaluation answer;
    bool answered = false;
    // answered records whether the callback ran during the runUntilIdle below; if it did not, the
    // answer becomes a TMBWebEngineNoPage error with "no answer came".
    frame.webEngine()->evaluateJavaScript(script, [&](Ref<NSObject> result, Ref<foundation::NSError> error) {
        answer = { std::move(result), std::move(error) };
        answered = true;
    });
    runUntilIdle();
    if (!answered)
        answer.error = foundation::NSError::create({ TMBWebEngineErrorDomain, TMBWebEngineNoPage, "no answer came" });
    return answer;
}

foundation::ErrorOr<void> TestApp::exec(TMBCoreAppFrame& frame, std::string const& plugin, std::string const& action,
    foundation::Value arguments)
{
    auto result = frame.pluginHost().exec(plugin, action, std::move(arguments));
    runUntilIdle();
    return result;
}

foundation::ErrorOr<std::vector<BridgeRecorder::Result>> TestApp::call(TMBCoreAppFrame& frame, std::string const& plugin,
    std::string const& action, foundation::Value arguments, std::string const& callbackId, Wait wait)
{
    // A failing exec returns its error before any waiting.
    if (auto sent = exec(frame, plugin, action, std::move(arguments)); !sent)
        return sent.error();
    auto const frameID = frame.frameID();
    if (wait == Wait::ForAnAnswer) {
        (void)dispatch::MainLoop::main().runUntil([&] { return !m_recorder.resultsFor(frameID, callbackId).empty(); });
        runUntilIdle();
    }
    // Every recorded result for the id is returned, including those from earlier calls that used
    // the same frame and callback id.
    return m_recorder.resultsFor(frameID, callbackId);
}

foundation::ErrorOr<TMBPluginHost::SyncAnswer> TestApp::execSync(TMBCoreAppFrame& frame, std::string const& plugin,
    std::string const& action, foundation::Value arguments)
{
    auto result = frame.pluginHost().execSync(plugin, action, std::move(arguments));
    runUntilIdle();
    return result;
}

}
