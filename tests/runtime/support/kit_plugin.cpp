/*
 * Implements the test plugin and object that the kit tests drive. RTKitPlugin maps page actions
 * onto its per-frame object table, queued work, two listener sets and the app-wide shared table,
 * and writes what happens into a static log. RTKitObject counts live instances and logs when it is
 * closed, so tests see separately when an object is closed and when it is freed.
 * registerKitTestClasses has to run before either class is made.
 */
#include "tests/runtime/support/kit_plugin.h"

#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/main_thread_work.h"
#include "runtime/pluginhost/tmb_script_actions.h"

OBJC_DEFINE_CLASS(RTKitObject)
OBJC_DEFINE_CLASS(RTKitPlugin)

namespace {
// Live RTKitObject count, raised in the constructor and lowered in the destructor.
int g_liveObjects = 0;
}

RTKitObject::RTKitObject() { ++g_liveObjects; }
RTKitObject::~RTKitObject() { --g_liveObjects; }
int RTKitObject::liveCount() { return g_liveObjects; }
// Closing only logs; freeing is the destructor's job, so the tests can tell close and free apart.
void RTKitObject::close() { RTKitPlugin::log().push_back("close " + id); }

void RTKitPlugin::defineMethods(objc::ClassBuilder<RTKitPlugin>& b)
{
    TMBScriptActions::action(b, "make:", &RTKitPlugin::make);
    TMBScriptActions::action(b, "take:", &RTKitPlugin::take);
    TMBScriptActions::action(b, "closeObject:", &RTKitPlugin::closeObject);
    TMBScriptActions::action(b, "queue:", &RTKitPlugin::queue);
    TMBScriptActions::action(b, "listen:", &RTKitPlugin::listen);
    TMBScriptActions::action(b, "listenLatest:", &RTKitPlugin::listenLatest);
    TMBScriptActions::action(b, "fire:", &RTKitPlugin::fire);
    // pair and pairSync declare an arity of 2, so calls with fewer arguments are turned away
    // before the method runs.
    TMBScriptActions::action(b, "pair:", &RTKitPlugin::pair, TMBArity { 2 });
    TMBScriptActions::action(b, "pairSync:", &RTKitPlugin::pairSync, TMBArity { 2 });
    TMBScriptActions::action(b, "share:", &RTKitPlugin::share);
    TMBScriptActions::action(b, "listenShared:", &RTKitPlugin::listenShared);
    TMBScriptActions::action(b, "report:", &RTKitPlugin::report);
}

std::vector<std::string>& RTKitPlugin::log()
{
    // A function-local static, made on first use and shared by all instances.
    static std::vector<std::string> entries;
    return entries;
}

void RTKitPlugin::make(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    auto object = objc::make<RTKitObject>();
    object->id = args.string(0).value_or("");
    // The second argument names the frame to file under; without it, the calling frame's id is
    // used.
    m_objects.add(object->id, args.string(1).value_or(method->htmlID()), object);
}

void RTKitPlugin::take(Ref<TGMethod> method) { m_objects.take(runtime::CallArguments(*method).string(0).value_or("")); }

void RTKitPlugin::closeObject(Ref<TGMethod> method) { m_objects.close(runtime::CallArguments(*method).string(0).value_or("")); }

void RTKitPlugin::queue(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    // later ties the work to the object now under the id, so it does nothing if that object is
    // closed or replaced first.
    auto work = m_objects.later(args.string(0).value_or(""), [](RTKitObject& object) { log().push_back("ran " + object.id); });
    // Runs after the given delay, 0 when none is passed. The work is captured by value and called
    // from the task.
    runtime::runAfter(this, args.number(1, 0), [work](RTKitPlugin&) mutable { work(); });
}

void RTKitPlugin::listen(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    // The event is at index 1 and an optional frame at index 2, which defaults to the caller's
    // frame.
    m_listeners.add(args.string(1).value_or(""), args.callbackId(), args.string(2).value_or(method->htmlID()));
}

void RTKitPlugin::listenLatest(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    // Always filed under the caller's frame.
    m_latest.add(args.string(1).value_or(""), args.callbackId(), method->htmlID());
}

void RTKitPlugin::fire(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    auto const event = args.string(0).value_or("");
    // The same payload goes to both sets. The plain set reaches every listener for the event,
    // while the latest set applies its own replace and repeat rules.
    m_listeners.send(event, args[1]);
    m_latest.send(event, args[1]);
}

void RTKitPlugin::pair(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    // text gives a text form of any argument, so numbers and booleans print too.
    log().push_back("pair " + args.text(0).value_or("") + " " + args.text(1).value_or(""));
}

Ref<foundation::NSData> RTKitPlugin::pairSync(Ref<TGMethod> method)
{
    pair(method);
    // Logs exactly as pair does, then answers true.
    return resultWithBool(true);
}

void RTKitPlugin::share(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    auto object = objc::make<RTKitObject>();
    object->id = args.string(0).value_or("");
    // The fourth argument is an optional name for the entry. An explicit empty frame string is
    // kept rather than replaced by the caller's frame.
    m_shared.add(object->id, args.string(1).value_or(method->htmlID()), object, args.string(2).value_or(""));
}

void RTKitPlugin::listenShared(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    // Passes the plugin itself, so the listener is tied to this instance.
    m_shared.listen(args.string(1).value_or(""), *this, args.callbackId());
}

void RTKitPlugin::report(Ref<TGMethod> method)
{
    runtime::CallArguments args(*method);
    auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, args[1]);
    // Kept open so one listener can hear several reports.
    result->setKeepCallback(true);
    // send returns how many listeners it reached, and that count goes to the log.
    auto const reached = m_shared.sink(args.string(0).value_or("")).send(result);
    log().push_back("reported to " + std::to_string(reached));
}

// Runs when the frame this plugin belongs to is about to close.
void RTKitPlugin::onOwnFrameWillClose() { log().push_back("own frame closing " + JSFrameContextID()); }

void registerKitTestClasses()
{
    objc::registerClass<RTKitObject>();
    objc::registerClass<RTKitPlugin>();
}
