#pragma once

// One app: its manifest, folders (appInfo), features, window stack and the storage it writes.
// Made by the app manager from an app folder; `start` opens the launch page in the app's first
// frame (kind 0). Closing an app sends onAppClose to its plugins and closes its frames.
//
// Threading: main thread only, except appInfo(), featureList() and the manifest, which are
// immutable and may be read from any thread. Lifetime: the app manager owns its apps; the app
// owns its window stack, which owns the frames.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"
#include "runtime/app/app_manifest.h"
#include "runtime/app/app_scoped_objects.h"
#include "runtime/app/tmb_core_app_info.h"
#include "runtime/app/tmb_feature_list.h"
#include "runtime/paths/jt_path_context.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class H5CoreWebviewCreateOptins;
class TMBAppWindowStack;
class TMBCoreAppFrame;
class TMBPluginCatalogue;
#include "runtime/app/tmb_resource_rule_table.h"

// `appStatus`: what the engine last heard of the application's state (TMBCore keeps it from
// the system events it receives).
enum TMBCoreAppStatus : long {
    TMBCoreAppStatusForeground = 1,
    TMBCoreAppStatusBackground = 2,
};

class TMBCoreApp : public NSObject {
    OBJC_CLASS(TMBCoreApp, NSObject)
public:
    static void defineMethods(objc::ClassBuilder<TMBCoreApp>&);
    // Reads the manifest of the folder and makes the app's writable folders.
    static foundation::ErrorOr<Ref<TMBCoreApp>> appWithFolder(std::filesystem::path const& folder);

    TMBCoreApp();
    ~TMBCoreApp() override;

    Ref<TMBCoreAppInfo> appInfo() const { return m_info; }
    Ref<TMBFeatureList> featureList() const { return m_features; }
    runtime::AppManifest const& manifest() const { return m_manifest; }
    // "appWindow": the app's window stack.
    Ref<TMBAppWindowStack> appWindow() const;
    // The app's folder.
    std::string workRootPath() const { return m_info->appPath(); }
    // Its "_www" and "_doc" folders, for script paths.
    JTPathContext pathContext() const { return JTPathContext(m_info->wwwPath(), m_info->documentPath()); }
    // Streamed-app mode: some plugins then serve only pages loaded from files.
    bool isDrovel() const { return m_drovel; }
    void setDrovel(bool drovel) { m_drovel = drovel; }
    long appStatus() const { return m_appStatus; }
    void setAppStatus(long status) { m_appStatus = status; }

    // "createWebview:withOptions:": a new hidden frame (kind 2) with the record's id, name,
    // styles (its options), base URL and opener; the page at the URL (none when empty) loads at
    // once or, when the record says not to, the first time the frame is shown. Null when the id
    // is in use.
    Ref<TMBCoreAppFrame> createWebview(std::string const& url, Ref<H5CoreWebviewCreateOptins> options);

    // The frame of the launch page; null before start and after close.
    Ref<TMBCoreAppFrame> mainFrame() const;
    // "secondWebview": the open frame made right after the launch frame; null when none.
    Ref<TMBCoreAppFrame> secondWebview() const;
    // "directPageWebview": the first open frame of a direct page (kind 1); null when none.
    Ref<TMBCoreAppFrame> directPageWebview() const;
    Ref<TMBResourceRuleTable> overrideResourceRuleManager() const { return m_resourceRules; }
    bool isStarted() const { return m_started; }
    // Opens www/<launch> in a new frame of kind 0 and shows it. The options reach each plugin's
    // onAppStarted:. Answers the frame; an app already started answers its main frame.
    Ref<TMBCoreAppFrame> start(foundation::Value::Dictionary options = {});
    // onAppClose to every live plugin, then every frame closes at once.
    void close();
    // onAppUpgradesNoClose to every live plugin.
    void upgradeWithoutClosing();
    foundation::Value::Dictionary const& startOptions() const { return m_startOptions; }

    // Every live plugin of the app, in hook order (TMBAppWindowStack::livePlugins).
    std::vector<Ref<NSObject>> livePlugins() const;
    // Sends a hook selector without arguments, or with one object, to every live plugin.
    void sendToPlugins(objc::Sel hook) const;
    void sendToPlugins(objc::Sel hook, Ref<NSObject> const& argument) const;
    // What the layers above keep for the app's lifetime (app_scoped_objects.h): told of each
    // frame that starts closing before its plugins are, ended by close() and with the app.
    runtime::AppScopedObjects& scopedObjects() { return m_scopedObjects; }

private:
    runtime::AppManifest m_manifest;
    Ref<TMBCoreAppInfo> m_info;
    Ref<TMBFeatureList> m_features;
    std::shared_ptr<TMBPluginCatalogue> m_catalogue;
    Ref<TMBAppWindowStack> m_window;
    Weak<TMBCoreAppFrame> m_mainFrame;
    Ref<TMBResourceRuleTable> m_resourceRules;
    foundation::Value::Dictionary m_startOptions;
    bool m_drovel { false };
    long m_appStatus { TMBCoreAppStatusForeground };
    bool m_started { false };
    // Declared last: what it holds ends before the window stack and its frames.
    runtime::AppScopedObjects m_scopedObjects;
};
