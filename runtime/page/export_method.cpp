/*
 * Adds a class method to the class's metaclass whose implementation returns a new NSString holding
 * the exported selector's name. The two entry points differ only in the name prefix, with the
 * number appended in decimal, so both can reuse a number.
 */
#include "runtime/page/export_method.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class.h"

#include <string>

namespace runtime {

namespace {

bool declare(objc::Class* cls, std::string name, std::string_view selector)
{
    return cls->metaclass()->addMethod(objc::Sel(name), "@@:",
        [answer = std::string(selector)](NSObject*, objc::Sel, objc::MethodSignature const&, void* returnValue, void**) {
            *static_cast<NSObject**>(returnValue) = foundation::NSString::create(answer).leakRef();
        });
}

}

bool exportMethod(objc::Class* cls, unsigned number, std::string_view selector)
{
    return declare(cls, "wx_export_method_" + std::to_string(number), selector);
}

bool exportSyncMethod(objc::Class* cls, unsigned number, std::string_view selector)
{
    return declare(cls, "wx_export_method_sync_" + std::to_string(number), selector);
}

}
