/*
 * Finds the method a dynamic send will call and checks it against the call's ABI types. It raises
 * NSInvalidArgumentException with a +[...] or -[...] description when the selector is missing or
 * the types differ. It also looks classes up by name for class sends.
 */
#include "platform/objc/send.h"

#include "platform/objc/class.h"
#include "platform/objc/registry.h"

#include <cstdio>

namespace objc::detail {

namespace {

std::string describeCall(NSObject* receiver, Sel sel)
{
    Class* cls = receiver->isa();
    // A receiver whose isa is a metaclass is a class object, so the text reads "+[Name sel] sent
    // to class".
    bool toClass = cls->isMetaclass();
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(receiver));
    return std::string(toClass ? "+[" : "-[") + cls->name() + " " + sel.name() + "] sent to "
        + (toClass ? "class " : "instance ") + address;
}

}

Method const* methodForCall(NSObject* receiver, Sel sel, std::string const& abiTypes)
{
    Method const* method = receiver->isa()->instanceMethod(sel);
    if (!method)
        raise("NSInvalidArgumentException", "unrecognized selector " + describeCall(receiver, sel));
    if (method->abiTypes() != abiTypes) {
        raise("NSInvalidArgumentException", "mismatched types for " + describeCall(receiver, sel) + ": the call has "
                + abiTypes + ", the method " + method->types());
    }
    return method;
}

Class* classForSend(std::string_view name)
{
    return classNamed(name);
}

NSObject* asReceiver(Class* cls)
{
    return cls;
}

}
