#include "platform/foundation/ns_null.h"

#include "platform/objc/class_builder.h"

namespace foundation {

// Allocating NSNull answers the shared instance.
NSObject* allocateNull()
{
    return NSNull::null().leakRef();
}

objc::Class* NSNull::staticClass()
{
    static objc::Class* const cls = objc::detail::defineClass<NSNull>(&allocateNull);
    return cls;
}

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
