/*
 * Keeps one frame's plugins, made lazily by script-side name, and relays script calls to them.
 * pluginNamed reuses a made plugin or asks the app manifest for a class name. It checks that
 * class, initialises an instance with the frame and app, records it, and sends onAppStarted: if
 * the app has started. resolve maps action "x" to selector "x:" and sorts it as asynchronous or
 * synchronous by the method's type encoding. exec posts the call to the main loop; execSync sends
 * it at once and converts the answer. releasePlugins sets the released flag, which makes
 * pluginNamed refuse from then on.
 */
#include "runtime/plugin/tmb_plugin_host.h"

#include "platform/dispatch/main_loop.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/plugin/tg_method.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/plugin/tmb_sync_value.h"
#include "runtime/window/tmb_core_app_frame.h"

namespace {

foundation::Error hostError(TMBPluginHostErrorCode code, std::string message)
{
    return foundation::Error { TMBPluginHostErrorDomain, code, std::move(message) };
}

// Any non-array value, null included, gives a call with hasArguments() false; an array is moved
// into the call rather than copied.
Ref<TGMethod> methodFor(foundation::Value arguments, std::string frameID)
{
    if (!arguments.isArray())
        return TGMethod::withoutArguments(std::move(frameID));
    return TGMethod::create(std::move(arguments.mutableArray()), std::move(frameID));
}

void logFailure(std::string const& what, objc::Exception const& exception)
{
    foundation::SystemLog::write(foundation::SystemLog::Level::error, "runtime", what + " raised " + exception.what());
}

}

struct TMBPluginHost::Action {
    Ref<TGPlugin> plugin;
    objc::Sel selector;
    bool synchronous { false };
    std::string label;
};

TMBPluginHost::TMBPluginHost(TMBCoreAppFrame& frame) : m_frame(frame) { }

TMBPluginHost::~TMBPluginHost() = default;

Ref<TGPlugin> TMBPluginHost::existingPlugin(std::string_view scriptName) const
{
    for (auto const& entry : m_plugins) {
        if (entry.name == scriptName)
            return entry.plugin;
    }
    return nullptr;
}

std::vector<Ref<TGPlugin>> TMBPluginHost::plugins() const
{
    std::vector<Ref<TGPlugin>> plugins;
    plugins.reserve(m_plugins.size());
    for (auto const& entry : m_plugins)
        plugins.push_back(entry.plugin);
    return plugins;
}

// Folds pluginNamed's error into null, so this caller never learns why a plugin could not be made.
Ref<TGPlugin> TMBPluginHost::getPluginObjFromName(std::string_view scriptName)
{
    auto plugin = pluginNamed(scriptName);
    return plugin ? plugin.value() : nullptr;
}

foundation::ErrorOr<Ref<TGPlugin>> TMBPluginHost::pluginNamed(std::string_view scriptName)
{
    // Refusal comes before the cache lookup, so even an already made plugin is not handed out once
    // released or closing.
    if (m_released || m_frame.isClosing())
        return hostError(kPluginHostClosed, "the frame is closed");
    if (auto plugin = existingPlugin(scriptName))
        return plugin;

    auto app = m_frame.appContext();
    // Without an app context no class name resolves, so past the next check app is known to be
    // non-null.
    auto className = app ? app->manifest().pluginClassName(scriptName) : std::nullopt;
    if (!className)
        return hostError(kPluginHostUnknownPlugin, "unknown plugin '" + std::string(scriptName) + "'");
    objc::Class* cls = objc::classNamed(*className);
    // All three must hold: registered, descended from TGPlugin, and allocatable. Otherwise it is
    // reported as an unknown plugin, the same as a name missing from the manifest.
    if (!cls || !cls->isSubclassOfClass(TGPlugin::staticClass()) || !cls->canAllocate())
        return hostError(kPluginHostUnknownPlugin,
            "plugin '" + std::string(scriptName) + "' names no plugin class ('" + *className + "')");

    Ref<TGPlugin> plugin;
    try {
        Ref<NSObject> made = objc::send<Ref<NSObject>>(cls->alloc(), "initWithWebView:withAppContxt:",
            Ref<TMBCoreAppFrame>(&m_frame), app);
        // An exception from init is logged and leaves plugin null, which ends at the
        // could-not-be-made error below.
        plugin = objc::ref_cast<TGPlugin>(made);
    } catch (objc::Exception const& exception) {
        logFailure("initWithWebView:withAppContxt: of " + *className, exception);
    }
    if (!plugin)
        return hostError(kPluginHostActionFailed, "plugin '" + std::string(scriptName) + "' could not be made");
    plugin->setName(std::string(scriptName));
    // Recorded before onAppStarted:, so if that hook asks the host for this name it finds this
    // plugin instead of making another.
    m_plugins.push_back({ std::string(scriptName), plugin });

    if (app->isStarted()) {
        auto options = objc::ref_cast<foundation::NSDictionary>(foundation::box(foundation::Value(app->startOptions())));
        try {
            objc::send(plugin, "onAppStarted:", options);
        } catch (objc::Exception const& exception) {
            logFailure("onAppStarted: of " + *className, exception);
        }
    }
    return plugin;
}

foundation::ErrorOr<TMBPluginHost::Action> TMBPluginHost::resolve(std::string_view plugin, std::string_view action)
{
    auto made = pluginNamed(plugin);
    if (!made)
        return made.error();
    std::string label = std::string(plugin) + "." + std::string(action);
    objc::Sel selector(std::string(action) + ":");
    objc::Method const* method = action.empty() ? nullptr : made.value()->isa()->instanceMethod(selector);
    if (!method)
        return hostError(kPluginHostUnknownAction, "unknown action '" + label + "'");
    std::string const& types = method->abiTypes();
    // Objective-C type encodings: "v@:@" returns void and takes one object, the asynchronous kind;
    // "@@:@" returns an object, the synchronous kind. Any other signature is refused.
    if (types == "v@:@")
        return Action { made.value(), selector, false, std::move(label) };
    if (types == "@@:@")
        return Action { made.value(), selector, true, std::move(label) };
    return hostError(kPluginHostUnknownAction, "'" + label + "' is not an action (types " + types + ")");
}

foundation::ErrorOr<void> TMBPluginHost::exec(std::string_view plugin, std::string_view action, foundation::Value arguments)
{
    auto resolved = resolve(plugin, action);
    if (!resolved)
        return resolved.error();
    // The call captures the resolved plugin strongly and the frame weakly, so a queued call keeps
    // the plugin alive but not the frame.
    auto call = [action = std::move(resolved.value()), method = methodFor(std::move(arguments), m_frame.frameID()),
                    frame = Weak<TMBCoreAppFrame>(&m_frame)] {
        // The frame may have closed since the script called.
        auto alive = frame.lock();
        if (!alive || alive->isClosing())
            return;
        try {
            if (action.synchronous)
                (void)objc::send<Ref<NSObject>>(action.plugin, action.selector, method);
            else
                objc::send(action.plugin, action.selector, method);
        } catch (objc::Exception const& exception) {
            logFailure(action.label, exception);
        }
    };
    // Posting returns before the action runs, so exec reports success even when the action later
    // raises; that failure only reaches the log.
    dispatch::MainLoop::main().post(std::move(call));
    return {};
}

foundation::ErrorOr<TMBPluginHost::SyncAnswer> TMBPluginHost::execSync(std::string_view plugin, std::string_view action,
    foundation::Value arguments)
{
    auto resolved = resolve(plugin, action);
    if (!resolved)
        return resolved.error();
    Action const& call = resolved.value();
    auto method = methodFor(std::move(arguments), m_frame.frameID());
    try {
        if (!call.synchronous) {
            objc::send(call.plugin, call.selector, method);
            return SyncAnswer();
        }
        auto answer = objc::send<Ref<NSObject>>(call.plugin, call.selector, method);
        // Answers are tried in order: a TMBSyncValue gives its own value, NSData its bytes as a
        // string, any other object is unboxed, and nil becomes undefined.
        if (auto typed = objc::ref_cast<TMBSyncValue>(answer))
            return typed->value();
        if (auto data = objc::ref_cast<foundation::NSData>(answer))
            return SyncAnswer(std::string(data->bytes().begin(), data->bytes().end()));
        if (answer)
            return SyncAnswer(foundation::unbox(answer));
        return SyncAnswer();
    } catch (objc::Exception const& exception) {
        logFailure(call.label, exception);
        return hostError(kPluginHostActionFailed, call.label + " failed: " + exception.reason());
    }
}

void TMBPluginHost::releasePlugins()
{
    m_released = true;
    // Moving out and then clearing leaves m_plugins empty; the moved plugins are dropped when this
    // local goes out of scope at the end of the function.
    auto plugins = std::move(m_plugins);
    m_plugins.clear();
}
