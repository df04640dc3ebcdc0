/*
 * Checks a declared named call against the runtime: it finds the class by name, then the class or
 * instance method for the selector, and compares the ABI forms of the two encodings rather than
 * the raw strings.
 */
#include "platform/objc/named_call.h"

#include "platform/objc/class.h"
#include "platform/objc/encoding.h"
#include "platform/objc/registry.h"

namespace objc {

std::optional<std::string> refusalOf(NamedCall const& call)
{
    std::string const shown = std::string(call.toClass ? "+[" : "-[") + std::string(call.className) + " "
        + std::string(call.selector) + "]";
    // classNamed may ask the class providers, which can load the module that defines the class.
    Class const* cls = classNamed(call.className);
    if (!cls)
        return "no class " + std::string(call.className) + " for " + shown;
    Sel const sel(call.selector);
    Method const* method = call.toClass ? cls->classMethod(sel) : cls->instanceMethod(sel);
    if (!method)
        return "no method " + shown;
    if (method->abiTypes() != abiTypes(call.types))
        return shown + " has the types " + method->types() + ", the call " + call.types;
    return std::nullopt;
}

}
