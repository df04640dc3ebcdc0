#pragma once

// The plugins of one frame and the calls scripts make to them. A plugin is made on the first
// call under its script-side name: the app's manifest names its class, which must be a
// registered TGPlugin subclass; objc alloc, then "initWithWebView:withAppContxt:" by dynamic
// send, then onAppStarted: when the app has started.
//
// Calls: action "x" reaches selector "x:" with one TGMethod. The host reads the method's return
// type: a void action is asynchronous (exec runs it on a later main-loop turn), an object action
// synchronous (execSync answers its data at once). exec of a synchronous action drops its
// answer; execSync of an asynchronous one answers undefined. An objc::Exception raised by an
// action becomes a kPluginHostActionFailed error (and a system log line).
//
// Once the frame starts closing, calls are refused (kPluginHostClosed) and calls still queued
// are dropped.
//
// Threading: main thread only. Lifetime: owned by its frame; releasePlugins() ends every
// plugin's life with the host (frames call it after onAppFrameWillClose: was delivered).

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TGPlugin;
class TMBCoreAppFrame;

inline constexpr char TMBPluginHostErrorDomain[] = "TMBPluginHostErrorDomain";
enum TMBPluginHostErrorCode : std::int64_t {
    kPluginHostUnknownPlugin = 1,
    kPluginHostUnknownAction = 2,
    kPluginHostActionFailed = 3,
    kPluginHostClosed = 4,
};

class TMBPluginHost {
public:
    // What a synchronous action answered: a value, or nullopt for undefined (nil).
    using SyncAnswer = std::optional<foundation::Value>;

    explicit TMBPluginHost(TMBCoreAppFrame& frame);
    ~TMBPluginHost();
    TMBPluginHost(TMBPluginHost const&) = delete;
    TMBPluginHost& operator=(TMBPluginHost const&) = delete;

    // The frame's plugin for a script-side name, made on first use.
    foundation::ErrorOr<Ref<TGPlugin>> pluginNamed(std::string_view scriptName);
    // "getPluginObjFromName:": the plugin for a script-side name, made on first use; null when
    // it cannot be made. Hosts are per frame, so the calling frame's host answers for the app:
    // another plugin "of the app" is the one serving the same frame.
    Ref<TGPlugin> getPluginObjFromName(std::string_view scriptName);
    // The plugin if it was made already.
    Ref<TGPlugin> existingPlugin(std::string_view scriptName) const;
    // In the order they were made.
    std::vector<Ref<TGPlugin>> plugins() const;

    // `arguments` null means the script passed no array. Checks plugin and action now.
    foundation::ErrorOr<void> exec(std::string_view plugin, std::string_view action, foundation::Value arguments);
    foundation::ErrorOr<SyncAnswer> execSync(std::string_view plugin, std::string_view action, foundation::Value arguments);

    void releasePlugins();
    bool isReleased() const { return m_released; }

private:
    struct Entry {
        std::string name;
        Ref<TGPlugin> plugin;
    };
    struct Action;
    foundation::ErrorOr<Action> resolve(std::string_view plugin, std::string_view action);

    TMBCoreAppFrame& m_frame;
    std::vector<Entry> m_plugins;
    bool m_released { false };
};
