#pragma once

// The plugins of one frame and the calls scripts make to them. A plugin is made on the first
// call under its script-side name: the catalogue names its class, which must be a registered
// subclass of TGPlugin; objc alloc, then "initWithWebView:withAppContxt:" (the frame, the app)
// and "setName:" by dynamic send, then onCreate, then onAppStarted: when the app has started.
//
// Calls: the action must be one the plugin's class declares (tmb_script_actions.h); anything
// else answers kPluginHostUnknownAction. An asynchronous action runs on a later main-loop turn,
// a synchronous one at once (execSync answers its data). exec of a synchronous action is refused
// (kPluginHostSynchronousAction) and the action does not run: its answer is its return value,
// and its arguments are its own, with no callback id to answer through. execSync of an
// asynchronous one answers undefined (the action still answers its callback id). What an
// action raised becomes a kPluginHostActionFailed error (and a system log line).
//
// An action declared with an arity (TMBArity) that is called with fewer arguments does not run
// and answers nothing (execSync: undefined); the call is logged.
//
// Once the frame starts closing (refuseCalls), calls are refused (kPluginHostClosed) and calls
// still queued are dropped.
//
// Threading: main thread only. Lifetime: owned by its frame; queued calls hold the host and
// their plugin weakly.
// releasePlugins() ends every plugin's life with the host (frames call it after
// onAppFrameWillClose: was delivered): each hears onDestroy, in the order they were made.

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "platform/objc/object.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TMBPluginCatalogue;

inline constexpr char TMBPluginHostErrorDomain[] = "TMBPluginHostErrorDomain";
enum TMBPluginHostErrorCode : std::int64_t {
    kPluginHostUnknownPlugin = 1,
    kPluginHostUnknownAction = 2,
    kPluginHostActionFailed = 3,
    kPluginHostClosed = 4,
    kPluginHostSynchronousAction = 5,
};

// The class every plugin's class descends from.
inline constexpr char kPluginBaseClassName[] = "TGPlugin";

class TMBPluginHost : public std::enable_shared_from_this<TMBPluginHost> {
public:
    // What a synchronous action answered: a value, or nullopt for undefined (nil).
    using SyncAnswer = std::optional<foundation::Value>;

    // `frame` (held weakly) is what plugins are made with.
    static std::shared_ptr<TMBPluginHost> create(std::shared_ptr<TMBPluginCatalogue const> catalogue, Ref<NSObject> const& frame,
        std::string frameID);
    TMBPluginHost(TMBPluginHost const&) = delete;
    TMBPluginHost& operator=(TMBPluginHost const&) = delete;

    // The frame's plugin for a script-side name, made on first use.
    foundation::ErrorOr<Ref<NSObject>> pluginNamed(std::string_view scriptName);
    // "getPluginObjFromName:": the plugin for a script-side name, made on first use; null when
    // it cannot be made. Hosts are per frame, so the calling frame's host answers for the app:
    // another plugin "of the app" is the one serving the same frame.
    Ref<NSObject> getPluginObjFromName(std::string_view scriptName);
    // The plugin if it was made already.
    Ref<NSObject> existingPlugin(std::string_view scriptName) const;
    // In the order they were made.
    std::vector<Ref<NSObject>> plugins() const;
    // The engine's `authorizeStatus` of the plugin under a script-side name, made on first use:
    // a TGAuthorizeStatus from 0 to 3, where 3 is also "not applicable", the answer of a plugin
    // that does not override the hook. Fails as pluginNamed does.
    foundation::ErrorOr<std::int64_t> authorizeStatus(std::string_view scriptName);

    // `arguments` null means the script passed no array. Checks plugin and action now.
    foundation::ErrorOr<void> exec(std::string_view plugin, std::string_view action, foundation::Value arguments);
    foundation::ErrorOr<SyncAnswer> execSync(std::string_view plugin, std::string_view action, foundation::Value arguments);

    // The frame started closing: no more calls.
    void refuseCalls() { m_refusing = true; }
    void releasePlugins();

private:
    struct Entry {
        std::string name;
        Ref<NSObject> plugin;
    };
    struct Call;

    TMBPluginHost(std::shared_ptr<TMBPluginCatalogue const>, Ref<NSObject> const& frame, std::string frameID);
    foundation::ErrorOr<Call> resolve(std::string_view plugin, std::string_view action);
    bool takesCalls() const { return !m_refusing && !m_released; }

    std::shared_ptr<TMBPluginCatalogue const> m_catalogue;
    Weak<NSObject> m_frame;
    std::string m_frameID;
    std::vector<Entry> m_plugins;
    bool m_refusing { false };
    bool m_released { false };
};
