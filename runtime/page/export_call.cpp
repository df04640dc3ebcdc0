/*
 * Builds an invocation for the target's method, checks that its return type and every argument
 * type map to script values, converts and stores each argument, invokes it, and converts the
 * return value back. Slots 0 and 1 of a signature are the receiver and selector, so script
 * argument i fills slot i + 2. Each refusal returns a page framework error before invoke, so the
 * method is never run with arguments that failed to convert. Only objc::Exception is turned into
 * an error; anything else the method throws passes through.
 */
#include "runtime/page/export_call.h"

#include "runtime/page/page_framework_error.h"

#include "platform/foundation/boxing.h"
#include "platform/foundation/coercion.h"
#include "platform/foundation/scalar_values.h"
#include "platform/objc/class.h"
#include "platform/objc/exception.h"
#include "platform/objc/invocation.h"

#include <optional>

namespace runtime {

using foundation::Value;

namespace {

// A scalar is a one-character type code the foundation layer can store, so longer codes such as
// structure encodings fail here.
bool isScalar(std::string const& code)
{
    return code.size() == 1 && foundation::isScalarCode(code[0]);
}

bool canReturn(std::string const& code)
{
    // "v" is void, "@" an object and "*" a C string.
    return code == "v" || code == "@" || code == "*" || isScalar(code);
}

bool canPass(std::string const& code)
{
    // "@?" is a block; void is accepted only as a return type.
    return code == "@" || code == "@?" || code == "*" || isScalar(code);
}

void setScalar(objc::Invocation& invocation, std::size_t index, char code, Value const& value)
{
    // B reads as bool, f and d as double, and every other scalar code as an integer; storeScalar
    // then writes it at the code's width. When the store fails, the slot is left as it was.
    Value const number = code == 'B'             ? Value(foundation::lenientBoolValue(value, false))
        : code == 'f' || code == 'd'             ? Value(foundation::lenientDoubleValue(value, 0))
                                                 : Value(foundation::lenientIntValue(value, 0));
    // Zeroed first, so bytes the store does not write stay zero.
    std::uint64_t storage[2] {};
    if (foundation::storeScalar(code, number, storage))
        invocation.setArgument(storage, index);
}

Value scalarReturn(objc::Invocation const& invocation, char code)
{
    std::uint64_t storage[2] {};
    invocation.getReturnValue(storage);
    // A code scalarValue cannot read answers null.
    return foundation::scalarValue(code, storage).value_or(Value());
}

void setObject(objc::Invocation& invocation, std::size_t index, Ref<NSObject> const& object)
{
    NSObject* raw = object.get();
    invocation.setArgumentValue(raw, index);
}

std::optional<std::string> callbackId(Value const& value)
{
    // A numeric id is passed on as its text; any other kind, such as a dictionary, is no callback
    // id.
    if (value.isString())
        return value.asString();
    if (value.isInt() || value.isDouble())
        return foundation::stringValue(value, {});
    return std::nullopt;
}

std::string describe(objc::Sel selector, std::size_t index)
{
    // Subtracting 1 counts from one, so slot 2 is reported as "argument 1".
    return "argument " + std::to_string(index - 1) + " of " + selector.name();
}

}

foundation::ErrorOr<Value> callExport(NSObject* target, objc::Sel selector, Value::Array const& arguments,
    CallbackMaker const& makeCallback)
{
    auto invocation = objc::Invocation::forMethod(target, selector);
    if (!invocation)
        return pageFrameworkError(kPageUnknownMethod, std::string(target->className()) + " has no usable method " + selector.name());
    auto const& signature = invocation->methodSignature();
    if (!canReturn(signature.returnType().code()))
        return pageFrameworkError(kPageBadArgument, selector.name() + " answers a type scripts cannot receive");

    invocation->setTarget(target);
    invocation->setSelector(selector);
    // From here on the invocation keeps the objects and C strings it is given.
    invocation->retainArguments();
    for (std::size_t index = 2; index < signature.numberOfArguments(); ++index) {
        // Arguments the script left out read as this null value, giving nil, zero, false or an
        // empty C string.
        static Value const missing;
        Value const& value = index - 2 < arguments.size() ? arguments[index - 2] : missing;
        std::string const& code = signature.argument(index).code();
        if (!canPass(code))
            return pageFrameworkError(kPageBadArgument, describe(selector, index) + " has a type scripts cannot pass");
        // A null callback leaves the block slot unset.
        if (code == "@?") {
            if (value.isNull())
                continue;
            auto id = callbackId(value);
            if (!id)
                return pageFrameworkError(kPageBadArgument, describe(selector, index) + " must be a callback id");
            setObject(*invocation, index, makeCallback(*id));
        } else if (code == "@") {
            if (!value.isNull())
                setObject(*invocation, index, foundation::box(value));
        } else if (code == "*") {
            std::string const text = foundation::stringValue(value, {});
            // text is destroyed at the end of this branch; the copy made under retainArguments
            // keeps the string valid through invoke.
            invocation->setArgumentValue(text.c_str(), index);
        } else {
            setScalar(*invocation, index, code[0], value);
        }
    }

    try {
        invocation->invoke();
    } catch (objc::Exception const& exception) {
        return pageFrameworkError(kPageMethodRaised, selector.name() + " raised " + exception.name() + ": " + exception.reason());
    }

    std::string const& returned = signature.returnType().code();
    if (returned == "v")
        return Value();
    if (returned == "@")
        return foundation::unbox(invocation->returnObject());
    if (returned == "*") {
        char const* text = invocation->returnValueAs<char const*>();
        // A null C string answers null, not an empty string.
        return text ? Value(text) : Value();
    }
    return scalarReturn(*invocation, returned[0]);
}

}
