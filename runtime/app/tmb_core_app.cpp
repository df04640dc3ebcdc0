/*
 * Builds one app from its folder and runs its start and close cycle. appWithFolder reads the
 * manifest, lays out and creates the writable folders, then wires the plugin catalogue, window
 * stack and resource rule table to the same app info and path context. start opens the launch page
 * once and keeps its frame only weakly as the main frame. close notifies plugins, closes every
 * frame and ends the scoped objects, after which start may run again. Frame lookups and plugin
 * hooks are passed on to the window stack.
 */
#include "runtime/app/tmb_core_app.h"

#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"
#include "runtime/app/h5_core_webview_create_options.h"
#include "runtime/app/tmb_resource_rule_table.h"
#include "runtime/pluginhost/tmb_plugin_catalogue.h"
#include "runtime/window/tmb_app_window_stack.h"
#include "runtime/window/tmb_core_app_frame.h"

OBJC_DEFINE_CLASS(TMBCoreApp)

void TMBCoreApp::defineMethods(objc::ClassBuilder<TMBCoreApp>& b)
{
    // Registers each script-visible name with the class builder, bound to the C++ accessor or
    // method that answers it.
    b.property("appInfo", &TMBCoreApp::appInfo);
    b.property("featureList", &TMBCoreApp::featureList);
    b.property("appWindow", &TMBCoreApp::appWindow);
    b.property("workRootPath", &TMBCoreApp::workRootPath);
    b.property("isDrovel", &TMBCoreApp::isDrovel);
    b.property("appStatus", &TMBCoreApp::appStatus);
    b.property("mainFrame", &TMBCoreApp::mainFrame);
    b.method("createWebview:withOptions:", &TMBCoreApp::createWebview);
}

TMBCoreApp::TMBCoreApp() = default;
TMBCoreApp::~TMBCoreApp() = default;

foundation::ErrorOr<Ref<TMBCoreApp>> TMBCoreApp::appWithFolder(std::filesystem::path const& folder)
{
    // A manifest that cannot be read returns its error before any object is made.
    auto manifest = runtime::AppManifest::read(folder);
    if (!manifest)
        return manifest.error();
    auto app = objc::make<TMBCoreApp>();
    // The folder is made absolute and normalized here, so appPath and wwwPath later name the same
    // place whatever the working folder has become.
    app->m_info = TMBCoreAppInfo::create(manifest->id, manifest->name, std::filesystem::absolute(folder).lexically_normal());
    app->m_features = TMBFeatureList::create(manifest->features);
    // The manifest is moved only after its id, name and features have been read; moving it earlier
    // would leave those reads on a moved-from value.
    app->m_manifest = std::move(manifest).value();
    auto& files = foundation::NSFileManager::defaultManager();
    // The first folder that cannot be created ends the call with its error; folders created before
    // it stay on disk and the half-built app is dropped.
    for (auto const& path : { app->m_info->dataPath(), app->m_info->logPath(), app->m_info->documentPath(),
             app->m_info->downloadPath(), app->m_info->tmpPath() }) {
        if (auto made = files.createDirectoryAtPath(path, true); !made)
            return made.error();
    }
    // The catalogue receives the app itself along with the manifest's plugin list and page
    // framework.
    app->m_catalogue = std::make_shared<TMBPluginCatalogue>(app->m_manifest.plugins, app, app->m_manifest.pageFramework);
    app->m_window = TMBAppWindowStack::create(app->m_catalogue, app->m_info->wwwPath());
    app->m_window->setAppContext(app);
    // The callback captures the app weakly because the app owns the window stack that stores it; a
    // strong capture would keep the app alive through its own stack.
    app->m_window->setFrameWillClose([self = Weak<TMBCoreApp>(app.get())](std::string const& frameID) {
        if (auto owner = self.lock())
            owner->m_scopedObjects.frameWillClose(frameID);
    });
    // The rule table is made after the window stack so that it can hold that stack, and it shares
    // the app's path context for resolving redirect paths.
    app->m_resourceRules = TMBResourceRuleTable::create(app->m_window, app->pathContext());
    // Pages may come from the www folder and from the document folder, in that order.
    app->m_window->setPageRoots({ app->m_info->wwwPath(), app->m_info->documentPath() });
    app->m_window->setPathContext(app->pathContext());
    return app;
}

Ref<TMBAppWindowStack> TMBCoreApp::appWindow() const { return m_window; }

Ref<TMBCoreAppFrame> TMBCoreApp::createWebview(std::string const& url, Ref<H5CoreWebviewCreateOptins> options)
{
    VX_CHECK_MAIN_THREAD();
    // A null options record is replaced by a default one, so createWebview with only a URL still
    // makes a frame.
    if (!options)
        options = H5CoreWebviewCreateOptins::createOptions();
    // The opener is the frame whose id the record gives as openedWebviewId, looked up with
    // getFrameByIDWithOutClosing.
    auto opener = m_window->getFrameByIDWithOutClosing(options->openedWebviewId());
    auto frame = m_window->createFrame(options->UUID(), TMBCoreAppFrameKindWindow, opener);
    // When createFrame refuses, this returns null before any option is applied.
    if (!frame)
        return nullptr;
    frame->setViewName(options->name());
    frame->setOptions(options->styels());
    if (!options->baseUrl().empty())
        frame->setBaseURL(options->baseUrl());
    // An empty URL gives a frame with its name, styles and base URL set but no page.
    if (url.empty())
        return frame;
    // immediatelyLoad chooses between loading now and waiting until the frame is first shown.
    if (options->immediatelyLoad())
        frame->loadPage(url);
    else
        frame->loadPageWhenShown(url);
    return frame;
}

// The main frame is held weakly, so this is null once the window stack has let that frame go.
Ref<TMBCoreAppFrame> TMBCoreApp::mainFrame() const { return m_mainFrame.lock(); }

Ref<TMBCoreAppFrame> TMBCoreApp::secondWebview() const
{
    auto const frames = m_window->allFrames();
    // Takes index 1 in allFrames order; with frames [launch, A, B] it answers A, and with only the
    // launch frame it answers null.
    return frames.size() >= 2 ? frames[1] : nullptr;
}

Ref<TMBCoreAppFrame> TMBCoreApp::directPageWebview() const
{
    // Answers the first DirectPage frame in allFrames order.
    for (auto const& frame : m_window->allFrames()) {
        if (frame->kind() == TMBCoreAppFrameKindDirectPage)
            return frame;
    }
    return nullptr;
}

Ref<TMBCoreAppFrame> TMBCoreApp::start(foundation::Value::Dictionary options)
{
    VX_CHECK_MAIN_THREAD();
    // A second start makes no frame and keeps the first options; it answers the current main
    // frame, which may already be null.
    if (m_started)
        return mainFrame();
    // The launch frame's id is the app id.
    auto frame = m_window->createFrame(m_info->appID(), TMBCoreAppFrameKindLaunch);
    // On failure m_started stays false, so a later start can try again.
    if (!frame)
        return nullptr;
    m_started = true;
    m_startOptions = std::move(options);
    // The catalogue learns of the start and its options before the launch page loads and the frame
    // is shown.
    m_catalogue->markStarted(m_startOptions);
    m_mainFrame = frame;
    frame->loadPage(m_manifest.launch);
    m_window->showFrame(frame);
    return frame;
}

void TMBCoreApp::close()
{
    VX_CHECK_MAIN_THREAD();
    // close before start, or a second close, does nothing.
    if (!m_started)
        return;
    // The hook goes out before the frames close, while the plugins are still live.
    sendToPlugins("onAppClose");
    m_window->closeAllFrames();
    // Scoped objects end only after every frame has closed.
    m_scopedObjects.clear();
    m_started = false;
    // m_started is reset first, so the catalogue is marked stopped only when the app can already
    // be started again.
    m_catalogue->markStopped();
}

void TMBCoreApp::upgradeWithoutClosing() { sendToPlugins("onAppUpgradesNoClose"); }

std::vector<Ref<NSObject>> TMBCoreApp::livePlugins() const { return m_window->livePlugins(); }

void TMBCoreApp::sendToPlugins(objc::Sel hook) const { m_window->sendToPlugins(hook); }

void TMBCoreApp::sendToPlugins(objc::Sel hook, Ref<NSObject> const& argument) const { m_window->sendToPlugins(hook, argument); }
