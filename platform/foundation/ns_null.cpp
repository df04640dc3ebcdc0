/*
 * Keeps NSNull to a single object: the class's allocator and its "null" class method both answer
 * the same instance, which is made on first use and never deleted.
 */
#include "platform/foundation/ns_null.h"

#include "platform/objc/class_builder.h"

namespace foundation {

// Allocating NSNull answers the shared instance.
NSObject* allocateNull()
{
    return NSNull::null().leakRef();
}

OBJC_DEFINE_CLASS_WITH_ALLOCATOR(NSNull, &allocateNull)

void NSNull::defineMethods(objc::ClassBuilder<NSNull>& b)
{
    b.classMethod("null", &NSNull::null);
}

Ref<NSNull> NSNull::null()
{
    static NSNull* const shared = new NSNull();
    return Ref<NSNull>(shared);
}

}
