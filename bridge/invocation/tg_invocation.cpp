/*
 * Implements the TGInvocation plugin's script actions. defineMethods maps each action name to a
 * member; the members look classes up by name, create objects or store them in m_objects, and
 * answer JSON records. Most actions check frameCanInvocate first and answer null when refused.
 * Objects reach the table only through trackObject, which applies the same gate, while keepObject
 * adds a fresh key, and sendCallEvent is how protocol callbacks report back.
 */
#include "bridge/invocation/tg_invocation.h"

#include "bridge/invocation/invocation_log.h"
#include "bridge/invocation/js_implements.h"
#include "bridge/invocation/protocol_methods.h"
#include "bridge/invocation/value_records.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/registry.h"
#include "runtime/app/tmb_core_app.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/pluginhost/tmb_script_actions.h"
#include "runtime/web/tmb_web_engine.h"
#include "runtime/window/tmb_core_app_frame.h"

#include <array>
#include <utility>

OBJC_DEFINE_CLASS(TGInvocation)

using foundation::Value;

// These selector names are what scripts call; several map to members with a different name, such
// as '__release:' to releaseObject.
void TGInvocation::defineMethods(objc::ClassBuilder<TGInvocation>& b)
{
    TMBScriptActions::action(b, "import:", &TGInvocation::import);
    TMBScriptActions::action(b, "__inheritList:", &TGInvocation::inheritList);
    TMBScriptActions::action(b, "__newObject:", &TGInvocation::newObject);
    TMBScriptActions::action(b, "__Instance:", &TGInvocation::Instance);
    TMBScriptActions::action(b, "invoke:", &TGInvocation::invoke);
    TMBScriptActions::action(b, "__execStatic:", &TGInvocation::execStatic);
    TMBScriptActions::action(b, "__exec:", &TGInvocation::exec);
    TMBScriptActions::action(b, "__vexaSetAttribute:", &TGInvocation::vexaSetAttribute);
    TMBScriptActions::action(b, "__vexaGetAttribute:", &TGInvocation::vexaGetAttribute);
    TMBScriptActions::action(b, "implements:", &TGInvocation::implements);
    TMBScriptActions::action(b, "__release:", &TGInvocation::releaseObject);
    TMBScriptActions::action(b, "getWebviewById:", &TGInvocation::getWebviewById);
    TMBScriptActions::action(b, "currentWebview:", &TGInvocation::currentWebview);
    TMBScriptActions::action(b, "__execCFunction:", &TGInvocation::execCFunction);
    TMBScriptActions::action(b, "__loadDylib:", &TGInvocation::loadDylib);
    TMBScriptActions::action(b, "setAttribute:", &TGInvocation::setAttribute);
    TMBScriptActions::action(b, "getAttribute:", &TGInvocation::getAttribute);
}

TGInvocation::TGInvocation() = default;

// With no app context or a non-streamed app, everything is allowed; under isDrovel the frame's web
// engine must exist and its page URL must start with 'file:', so remote pages are refused.
bool TGInvocation::frameCanInvocate() const
{
    auto app = appContext();
    if (!app || !app->isDrovel())
        return true;
    auto frame = JSFrameContext();
    auto engine = frame ? frame->webEngine() : nullptr;
    return engine && engine->pageurl().starts_with("file:");
}

std::string TGInvocation::fixClassName(std::string_view className)
{
    // Only exact, case-sensitive matches are renamed; a subclass or a prefix of a listed name
    // comes back unchanged.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> publicNames { {
        { "__NSArrayM", "NSMutableArray" },
        { "__NSArray0", "NSArray" },
        { "__NSDictionary0", "NSDictionary" },
        { "__NSDictionaryM", "NSMutableDictionary" },
        { "_NSZeroData", "NSData" },
        { "NSConcreteMutableData", "NSMutableData" },
        { "_UIConcretePasteboard", "UIPasteboard" },
        { "__NSConcreteUUID", "NSUUID" },
    } };
    for (auto const& [concrete, publicName] : publicNames) {
        if (className == concrete)
            return std::string(publicName);
    }
    return std::string(className);
}

void TGInvocation::trackObject(Ref<NSObject> object, std::string key)
{
    // A nil object or a refused gate stores nothing, and the caller is not told.
    if (object && frameCanInvocate())
        m_objects.store(std::move(key), std::move(object));
}

std::string TGInvocation::keepObject(Ref<NSObject> object)
{
    // The key is returned even when the gate refused to store the object, so a script may receive
    // a key that names nothing.
    std::string key = bridge::invocation::InvocationObjectTable::nextKey();
    trackObject(std::move(object), key);
    return key;
}

void TGInvocation::sendCallEvent(std::string const& callbackId, Value message)
{
    // Keep-callback leaves the script's callback registered, so one callback id can receive many
    // calls.
    auto result = TMBPluginResult::resultWithStatus(TMBPluginResultStatusOK, std::move(message));
    result->setKeepCallback(true);
    toCallback(callbackId, result);
}

TGInvocation::Answer TGInvocation::import(Ref<TGMethod> method)
{
    if (!frameCanInvocate())
        return resultWithNull();
    objc::Class* cls = objc::classNamed(runtime::CallArguments(*method).string(0).value_or(""));
    if (!cls)
        return resultWithJSON(Value::Dictionary {});
    auto publicNames = [](std::vector<objc::Method const*> const& methods) {
        Value::Array names;
        for (auto const* listed : methods) {
            std::string const& name = listed->selector().name();
            // Names beginning with '_' or '.', such as .cxx_destruct, are left out.
            if (!name.starts_with('_') && !name.starts_with('.'))
                names.emplace_back(name);
        }
        return names;
    };
    return resultWithJSON(Value::dictionary({
        { "InstanceMethod", publicNames(cls->instanceMethods()) },
        { "ClassMethod", publicNames(cls->classMethods()) },
    }));
}

TGInvocation::Answer TGInvocation::inheritList(Ref<TGMethod> method)
{
    if (!frameCanInvocate())
        return resultWithNull();
    objc::Class* cls = objc::classNamed(runtime::CallArguments(*method).string(0).value_or(""));
    if (!cls)
        return resultWithNull();
    Value::Array names;
    // Follows superclass links until null, so the list starts with the class itself and ends with
    // a root class.
    for (; cls; cls = cls->superclass())
        names.emplace_back(cls->name());
    return resultWithArray(std::move(names));
}

TGInvocation::Answer TGInvocation::newObject(Ref<TGMethod> method)
{
    if (!frameCanInvocate())
        return resultWithNull();
    auto const className = runtime::CallArguments(*method).string(0).value_or("");
    objc::Class* cls = objc::classNamed(className);
    try {
        // newInstance may throw an objc::Exception, which is logged and answered as null instead
        // of escaping the action.
        Ref<NSObject> object = cls ? cls->newInstance() : nullptr;
        if (!object)
            return resultWithNull();
        // The record carries the name the script sent, not the object's actual class name.
        return resultWithJSON(bridge::invocation::objectRecord(className, keepObject(std::move(object))));
    } catch (objc::Exception const& e) {
        bridge::invocation::logCallFailure("__newObject:", e);
        return resultWithNull();
    }
}

TGInvocation::Answer TGInvocation::Instance(Ref<TGMethod> method)
{
    if (!frameCanInvocate())
        return resultWithNull();
    runtime::CallArguments const args(*method);
    objc::Class* cls = objc::classNamed(args.string(1).value_or(""));
    try {
        // The object is allocated but not initialised, then stored under the script's key; nothing
        // is answered, and a failure is only logged.
        if (cls)
            trackObject(cls->alloc(), args.string(0).value_or(""));
    } catch (objc::Exception const& e) {
        bridge::invocation::logCallFailure("__Instance:", e);
    }
    return nullptr;
}

TGInvocation::Answer TGInvocation::implements(Ref<TGMethod> method)
{
    if (!frameCanInvocate())
        return resultWithNull();
    runtime::CallArguments const args(*method);
    auto const key = args.string(0).value_or("");
    auto const callbackId = args.string(3).value_or("");
    Ref<NSObject> target = objectForKey(key);
    // With nothing under the key, a new JSImplements carrying its own binding is stored there. An
    // existing object of another kind gets a binding in the shared table, and an existing
    // JSImplements keeps the callback id it was made with.
    if (!target) {
        target = JSImplements::create(callbackId, this);
        trackObject(target, key);
    } else if (!dynamic_cast<JSImplements*>(target.get())) {
        bridge::invocation::bindProtocolReceiver(target.get(), this, callbackId);
    }
    // Methods go on the target's class, so every instance of it gains them, but only bound
    // receivers report.
    bridge::invocation::installProtocolMethods(target->isa(), args.string(1).value_or(""), args[2].asArray());
    // The answer is always named JSImplements, even when the target is another kind of object.
    return resultWithJSON(bridge::invocation::objectRecord("JSImplements", key));
}

TGInvocation::Answer TGInvocation::releaseObject(Ref<TGMethod> method)
{
    if (!frameCanInvocate())
        return resultWithNull();
    // Only the table entry is removed; the answer is null whether or not the key existed.
    m_objects.remove(runtime::CallArguments(*method).string(0).value_or(""));
    return resultWithNull();
}

TGInvocation::Answer TGInvocation::loadDylib(Ref<TGMethod>)
{
    return resultWithNull();
}

// Unlike the other actions, these two apply no gate and answer nothing.
TGInvocation::Answer TGInvocation::setAttribute(Ref<TGMethod>)
{
    return nullptr;
}

TGInvocation::Answer TGInvocation::getAttribute(Ref<TGMethod>)
{
    return nullptr;
}
