/*
 * Keeps one frame's plugins, made on first use from the catalogue's class name, and relays script
 * calls to them. pluginNamed checks that the host still takes calls and reuses a made plugin.
 * Otherwise it allocates and initialises one by dynamic send, names and records it, then sends
 * onCreate and, once the app has started, onAppStarted:. resolve finds the declared action through
 * TMBScriptActions. exec queues asynchronous actions on the main loop, holding host and plugin
 * weakly; execSync sends at once and converts the answer. refuseCalls and releasePlugins both make
 * takesCalls false, and releasePlugins also sends onDestroy to each plugin.
 */
#include "runtime/pluginhost/tmb_plugin_host.h"

#include "platform/dispatch/main_loop.h"
#include "platform/dispatch/main_thread_check.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/ns_data.h"
#include "platform/foundation/ns_dictionary.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class.h"
#include "platform/objc/registry.h"
#include "platform/objc/send.h"
#include "runtime/pluginhost/tg_method.h"
#include "runtime/pluginhost/tmb_plugin_catalogue.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/pluginhost/tmb_sync_value.h"

namespace {

foundation::Error hostError(TMBPluginHostErrorCode code, std::string message)
{
    return foundation::Error { TMBPluginHostErrorDomain, code, std::move(message) };
}

Ref<TGMethod> methodFor(foundation::Value arguments, std::string frameID)
{
    if (!arguments.isArray())
        return TGMethod::withoutArguments(std::move(frameID));
    return TGMethod::create(std::move(arguments.mutableArray()), std::move(frameID));
}

// How failures name a call: "plugin.action".
std::string callLabel(std::string_view plugin, std::string_view action)
{
    return std::string(plugin) + "." + std::string(action);
}

void logFailure(std::string const& message)
{
    foundation::SystemLog::write(foundation::SystemLog::Level::error, "runtime", message);
}

// Too few arguments are turned away at the door: the action never runs.
bool admitted(TMBScriptAction const& action, TGMethod const& method, std::string const& label)
{
    // The check takes only the argument count; on refusal the log line gives the declared minimum
    // and the count actually passed.
    if (action.admits(method.argumentCount()))
        return true;
    logFailure(label + " takes " + std::to_string(action.arity.minimum) + " arguments, given " + std::to_string(method.argumentCount()));
    return false;
}

// Sends one of the selectors a plugin is made with; what it raised is logged, and answers null.
template<class R = void, class... A>
R sendLogged(std::string const& className, NSObject* receiver, objc::Sel selector, A const&... arguments)
{
    // Used for the lifecycle selectors, so one raising hook neither stops a plugin being made nor
    // stops the others being destroyed. R() is a null Ref for init and nothing for void sends.
    try {
        return objc::send<R>(receiver, selector, arguments...);
    } catch (objc::Exception const& exception) {
        logFailure(selector.name() + " of " + className + " raised " + exception.what());
        return R();
    }
}

}

struct TMBPluginHost::Call {
    Ref<NSObject> plugin;
    TMBScriptAction action;
};

std::shared_ptr<TMBPluginHost> TMBPluginHost::create(std::shared_ptr<TMBPluginCatalogue const> catalogue, Ref<NSObject> const& frame,
    std::string frameID)
{
    // The constructor is private and hosts are made only here, as a shared_ptr, which exec's
    // weak_from_this needs.
    return std::shared_ptr<TMBPluginHost>(new TMBPluginHost(std::move(catalogue), frame, std::move(frameID)));
}

TMBPluginHost::TMBPluginHost(std::shared_ptr<TMBPluginCatalogue const> catalogue, Ref<NSObject> const& frame, std::string frameID)
    : m_catalogue(std::move(catalogue))
    , m_frame(frame)
    , m_frameID(std::move(frameID))
{
}

Ref<NSObject> TMBPluginHost::existingPlugin(std::string_view scriptName) const
{
    for (auto const& entry : m_plugins) {
        if (entry.name == scriptName)
            return entry.plugin;
    }
    return nullptr;
}

foundation::ErrorOr<std::int64_t> TMBPluginHost::authorizeStatus(std::string_view scriptName)
{
    auto plugin = pluginNamed(scriptName);
    if (!plugin)
        return plugin.error();
    return static_cast<std::int64_t>(objc::send<int>(*plugin, "authorizeStatus"));
}

std::vector<Ref<NSObject>> TMBPluginHost::plugins() const
{
    std::vector<Ref<NSObject>> plugins;
    plugins.reserve(m_plugins.size());
    for (auto const& entry : m_plugins)
        plugins.push_back(entry.plugin);
    return plugins;
}

Ref<NSObject> TMBPluginHost::getPluginObjFromName(std::string_view scriptName)
{
    auto plugin = pluginNamed(scriptName);
    return plugin ? plugin.value() : nullptr;
}

foundation::ErrorOr<Ref<NSObject>> TMBPluginHost::pluginNamed(std::string_view scriptName)
{
    VX_CHECK_MAIN_THREAD();
    // Checked before the cache, so after refuseCalls or releasePlugins even plugins already made
    // are refused.
    if (!takesCalls())
        return hostError(kPluginHostClosed, "the frame is closed");
    if (auto plugin = existingPlugin(scriptName))
        return plugin;

    std::string const name(scriptName);
    // A null catalogue yields no class name, so below the next check m_catalogue is known to be
    // non-null.
    auto className = m_catalogue ? m_catalogue->classNameFor(scriptName) : std::nullopt;
    if (!className)
        return hostError(kPluginHostUnknownPlugin, "unknown plugin '" + name + "'");
    objc::Class* cls = objc::classNamed(*className);
    objc::Class const* base = objc::classNamed(kPluginBaseClassName);
    if (!cls || !base || !cls->isSubclassOfClass(base) || !cls->canAllocate())
        return hostError(kPluginHostUnknownPlugin, "plugin '" + name + "' names no plugin class ('" + *className + "')");

    auto plugin = sendLogged<Ref<NSObject>>(*className, cls->alloc().get(), "initWithWebView:withAppContxt:", m_frame.lock(),
        m_catalogue->app());
    if (!plugin)
        return hostError(kPluginHostActionFailed, "plugin '" + name + "' could not be made");
    // The plugin is recorded after setName: and before onCreate, so a hook that asks the host for
    // its own name finds it instead of making a second one.
    sendLogged(*className, plugin.get(), "setName:", name);
    m_plugins.push_back({ name, plugin });
    sendLogged(*className, plugin.get(), "onCreate");

    // A plugin made after the app started gets onAppStarted: at once, with the catalogue's
    // options, so it does not miss the start.
    if (m_catalogue->isStarted()) {
        auto options = foundation::box(foundation::Value(m_catalogue->startOptions()));
        sendLogged(*className, plugin.get(), "onAppStarted:", objc::ref_cast<foundation::NSDictionary>(options));
    }
    return plugin;
}

foundation::ErrorOr<TMBPluginHost::Call> TMBPluginHost::resolve(std::string_view plugin, std::string_view action)
{
    auto made = pluginNamed(plugin);
    if (!made)
        return made.error();
    auto found = TMBScriptActions::findAction(made.value().get(), action);
    if (!found)
        return hostError(kPluginHostUnknownAction, "unknown action '" + callLabel(plugin, action) + "'");
    return Call { made.value(), *found };
}

foundation::ErrorOr<void> TMBPluginHost::exec(std::string_view plugin, std::string_view action, foundation::Value arguments)
{
    VX_CHECK_MAIN_THREAD();
    auto resolved = resolve(plugin, action);
    if (!resolved)
        return resolved.error();
    auto const label = callLabel(plugin, action);
    // Its answer is its return value, which an asynchronous call has nowhere to put.
    if (resolved.value().action.synchronous)
        return hostError(kPluginHostSynchronousAction, "'" + label + "' is synchronous: call it with execSync");
    auto method = methodFor(std::move(arguments), m_frameID);
    // Too few arguments still report success to the script: the call is only logged, never queued.
    if (!admitted(resolved.value().action, *method, label))
        return {};
    // The plugin is held weakly until the call runs: releasing the plugins ends their lives at
    // once, and a call still queued then does nothing.
    auto call = [host = weak_from_this(), plugin = Weak<NSObject>(resolved.value().plugin), action = resolved.value().action,
                    method = std::move(method), label] {
        // The frame may have closed since the script called.
        auto alive = host.lock();
        auto receiver = plugin.lock();
        // Each failing case drops the call silently: the host is gone, the host is refusing or
        // released, or the plugin was already released.
        if (!alive || !alive->takesCalls() || !receiver)
            return;
        // A send failure can only be logged, since exec has already returned success.
        if (auto sent = action.send(receiver.get(), method); !sent)
            logFailure(label + ": " + sent.error().message);
    };
    dispatch::MainLoop::main().post(std::move(call));
    return {};
}

foundation::ErrorOr<TMBPluginHost::SyncAnswer> TMBPluginHost::execSync(std::string_view plugin, std::string_view action,
    foundation::Value arguments)
{
    VX_CHECK_MAIN_THREAD();
    auto resolved = resolve(plugin, action);
    if (!resolved)
        return resolved.error();
    Call const& call = resolved.value();
    auto method = methodFor(std::move(arguments), m_frameID);
    // Here too few arguments answer undefined rather than an error.
    if (!admitted(call.action, *method, callLabel(plugin, action)))
        return SyncAnswer();
    // Sent at once, on the calling turn, unlike exec; a failure is both logged and returned as
    // kPluginHostActionFailed.
    auto sent = call.action.send(call.plugin.get(), method);
    if (!sent) {
        std::string const label = callLabel(plugin, action);
        logFailure(label + ": " + sent.error().message);
        return hostError(kPluginHostActionFailed, label + " failed: " + sent.error().message);
    }
    auto const& answer = sent.value();
    // An asynchronous action's return value is ignored; its result goes back through its callback
    // id.
    if (!call.action.synchronous)
        return SyncAnswer();
    // Answers are converted in order: a TMBSyncValue gives its own value, NSData its bytes as a
    // string, any other object is unboxed, and nil is undefined.
    if (auto typed = objc::ref_cast<TMBSyncValue>(answer))
        return typed->value();
    if (auto data = objc::ref_cast<foundation::NSData>(answer))
        return SyncAnswer(std::string(data->bytes().begin(), data->bytes().end()));
    if (answer)
        return SyncAnswer(foundation::unbox(answer));
    return SyncAnswer();
}

void TMBPluginHost::releasePlugins()
{
    VX_CHECK_MAIN_THREAD();
    // The flag is set and the list emptied before any onDestroy, so a plugin asking the host for a
    // plugin from that hook is refused with kPluginHostClosed.
    m_released = true;
    auto plugins = std::move(m_plugins);
    m_plugins.clear();
    // Plugins hear onDestroy in creation order, and each is kept alive by the local vector until
    // the loop ends.
    for (auto const& entry : plugins)
        sendLogged(std::string(entry.plugin->className()), entry.plugin.get(), "onDestroy");
}
