/*
 * Makes a service by class name and answers null at the first failed check: the name, the base,
 * the class, allocation, the initialiser and its result.
 */
#include "runtime/app/service_classes.h"

#include "platform/objc/registry.h"
#include "platform/objc/send.h"

namespace runtime {

Ref<NSObject> makeServiceObject(std::string_view className, objc::Class const* base, std::string_view initSelector)
{
    if (className.empty() || !base)
        return nullptr;
    objc::Class* cls = objc::classNamed(className);
    if (!cls || !cls->isSubclassOfClass(base) || !cls->canAllocate())
        return nullptr;
    auto allocated = cls->alloc();
    objc::Sel const init(initSelector);
    if (!allocated->respondsToSelector(init))
        return nullptr;
    auto made = objc::send<Ref<NSObject>>(allocated.get(), init);
    // The initialiser's answer is checked again because it may be a different object from the one
    // allocated.
    if (!made || !made->isKindOfClass(base))
        return nullptr;
    return made;
}

}
