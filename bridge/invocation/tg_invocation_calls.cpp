/*
 * Runs script calls on native objects and classes by selector. It turns the script's argument
 * records into invocation arguments and the return value into a record. Each script-facing action
 * unpacks its call arguments and passes them through guardedCall, which checks that the frame may
 * invoke and turns native exceptions into a logged failure. Object calls find their target by the
 * key it was kept under. Returned objects are kept under new keys through keepObject, so later
 * calls can name them.
 */
#include "bridge/invocation/tg_invocation.h"

#include "bridge/invocation/argument_records.h"
#include "bridge/invocation/invocation_log.h"
#include "bridge/invocation/tg_ffi_argument.h"
#include "bridge/invocation/value_records.h"
#include "runtime/engine/tmb_core.h"
#include "platform/foundation/boxing.h"
#include "platform/objc/class.h"
#include "platform/objc/invocation.h"
#include "platform/objc/registry.h"
#include "runtime/device/jt_device_os_info.h"
#include "runtime/plugin/call_arguments.h"
#include "runtime/plugin/main_thread_work.h"

#include <ffi.h>

#include <cctype>
#include <functional>
#include <memory>
#include <vector>

using foundation::Value;
using bridge::invocation::logCallFailure;

namespace {

// The iOS 7 alert view had to be shown from the main queue.
bool runsOnMainQueue(NSObject const& target)
{
    return JTDeviceOSInfo::systemVersion() == 1 && target.className().starts_with("UIAlertView");
}

std::string setterSelector(std::string const& property)
{
    // For property "title" this builds "setTitle:" by capitalising the fourth character; an empty
    // property gives "set:", since toupper leaves the colon as it is.
    std::string name = "set" + property + ":";
    name[3] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[3])));
    return name;
}

// Objects and strings as objects, null as nil, numbers and booleans as 32-bit integers.
Ref<TGFFIArgument> cFunctionArgument(Value const& record, TGInvocation const& owner)
{
    std::string const type = bridge::invocation::recordType(record);
    Value const& value = record["value"];
    auto argument = objc::make<TGFFIArgument>();
    if (type == "object" || type == "string" || type == "null") {
        // A null record takes the object type code and no value is set.
        argument->setTypeCode('@');
        if (type == "object")
            argument->setValue(owner.objectForKey(value.asString()));
        else if (type == "string")
            argument->setValue(foundation::box(value));
        return argument;
    }
    if (type == "number" || type == "boolean") {
        argument->setTypeCode('i');
        argument->setValue(foundation::box(value));
        return argument;
    }
    // Any other record type gives null, and execCFunction skips it.
    return nullptr;
}

}

// Answers null when nothing is kept under key or the method has no signature, and an empty
// dictionary when the target's class has no such instance method. A void method answers nothing;
// any other method answers its return value's record.
Value TGInvocation::objectExec(std::string const& key, std::string const& selector, Value::Array const& records)
{
    Ref<NSObject> target = objectForKey(key);
    if (!target)
        return nullptr;
    objc::Sel sel(selector);
    objc::Method const* method = target->isa()->instanceMethod(sel);
    if (!method)
        return Value::Dictionary {};
    if (!method->signature())
        return nullptr;
    auto invocation = m_invocations.take(method->signature());
    invocation->setTarget(target.get());
    invocation->setSelector(sel);
    if (!records.empty()) {
        // Arguments are retained only when records are given; the deferred path retains them again
        // before the invocation outlives this call.
        invocation->retainArguments();
        bridge::invocation::setArguments(*invocation, records, *this);
    }
    auto keep = [this](Ref<NSObject> object) { return keepObject(std::move(object)); };
    bool const returnsValue = invocation->methodSignature().returnType().code() != "v";
    if (runsOnMainQueue(*target)) {
        // Answered before it runs, as the device did.
        Value answer = returnsValue ? bridge::invocation::returnValueRecord(*invocation, keep) : Value();
        invocation->retainArguments();
        // The invocation keeps its target, so the call runs as the device runs it, also once
        // the plugin that answered it has gone.
        runtime::runLater(target.get(), [invocation = std::move(invocation).keep()](NSObject&) {
            try {
                invocation->invoke();
            } catch (objc::Exception const& e) {
                logCallFailure("__exec:", e);
            }
        });
        return answer;
    }
    invocation->invoke();
    return returnsValue ? bridge::invocation::returnValueRecord(*invocation, keep) : Value();
}

// Unlike objectExec, a missing class, method or signature all answer null, and a void method
// answers an empty dictionary rather than nothing.
Value TGInvocation::classCall(std::string const& className, std::string const& selector, Value::Array const& records)
{
    objc::Class* cls = objc::classNamed(className);
    objc::Sel sel(selector);
    objc::Method const* method = cls ? cls->classMethod(sel) : nullptr;
    if (!method || !method->signature())
        return nullptr;
    auto invocation = m_invocations.take(method->signature());
    invocation->setTarget(cls);
    invocation->setSelector(sel);
    invocation->retainArguments();
    bridge::invocation::setArguments(*invocation, records, *this);
    invocation->invoke();
    if (invocation->methodSignature().returnType().code() == "v")
        return Value::Dictionary {};
    return bridge::invocation::returnValueRecord(*invocation, [this](Ref<NSObject> object) { return keepObject(std::move(object)); });
}

// Only objc::Exception is caught; any other exception leaves this method. When the frame may not
// invoke, the call is not made at all.
TGInvocation::Answer TGInvocation::guardedCall(std::string_view action, Answer onFailure, std::function<Value()> const& call)
{
    if (!frameCanInvocate())
        return resultWithNull();
    try {
        return resultWithJSON(call());
    } catch (objc::Exception const& e) {
        logCallFailure(action, e);
        return onFailure;
    }
}

TGInvocation::Answer TGInvocation::invoke(Ref<TGMethod> method)
{
    // On a native exception this action answers a null Answer, where the other actions here answer
    // resultWithNull().
    return guardedCall("invoke:", nullptr, [&] {
        runtime::CallArguments const args(*method);
        // Index 0 is the class name and index 1 the selector, each becoming an empty string when
        // missing; index 2 holds the argument records.
        return classCall(args.string(0).value_or(""), args.string(1).value_or(""), args[2].asArray());
    });
}

TGInvocation::Answer TGInvocation::execStatic(Ref<TGMethod> method)
{
    return guardedCall("__execStatic:", resultWithNull(), [&] {
        runtime::CallArguments const args(*method);
        return classCall(args.string(0).value_or(""), args.string(1).value_or(""), args[2].asArray());
    });
}

TGInvocation::Answer TGInvocation::exec(Ref<TGMethod> method)
{
    return guardedCall("__exec:", resultWithNull(), [&] {
        runtime::CallArguments const args(*method);
        return objectExec(args.string(0).value_or(""), args.string(1).value_or(""), args[2].asArray());
    });
}

TGInvocation::Answer TGInvocation::vexaSetAttribute(Ref<TGMethod> method)
{
    return guardedCall("__vexaSetAttribute:", resultWithNull(), [&] {
        runtime::CallArguments const args(*method);
        // The property name at index 1 becomes its setter, so "title" calls setTitle: with the
        // records at index 2.
        return objectExec(args.string(0).value_or(""), setterSelector(args.string(1).value_or("")), args[2].asArray());
    });
}

TGInvocation::Answer TGInvocation::vexaGetAttribute(Ref<TGMethod> method)
{
    return guardedCall("__vexaGetAttribute:", resultWithNull(), [&] {
        runtime::CallArguments const args(*method);
        // The getter is the property name itself, called with no arguments.
        return objectExec(args.string(0).value_or(""), args.string(1).value_or(""), {});
    });
}

// Nothing settles which function the value at index 0 names, so the arguments are prepared and
// no function is called.
TGInvocation::Answer TGInvocation::execCFunction(Ref<TGMethod> method)
{
    return guardedCall("__execCFunction:", resultWithNull(), [&] {
        runtime::CallArguments const args(*method);
        std::vector<Ref<TGFFIArgument>> arguments;
        for (auto const& record : args[1].asArray()) {
            if (auto argument = cFunctionArgument(record, *this))
                arguments.push_back(std::move(argument));
        }
        // Only the first prepared argument's type is used, or the pointer type when every record
        // was skipped.
        ffi_type* argumentType = arguments.empty() ? &ffi_type_pointer : arguments.front()->ffiType();
        ffi_cif cif;
        ffi_prep_cif(&cif, FFI_DEFAULT_ABI, 1, &ffi_type_void, &argumentType);
        return Value();
    });
}
