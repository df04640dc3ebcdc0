/*
 * Exposes NSError's domain, code and localizedDescription for dispatch by name, and builds
 * instances by filling a default-constructed object; NSErrorSlot registers no methods.
 */
#include "platform/foundation/ns_error.h"

#include "platform/foundation/ns_string.h"
#include "platform/objc/class_builder.h"

namespace foundation {

OBJC_DEFINE_CLASS(NSError)
OBJC_DEFINE_CLASS(NSErrorSlot)

void NSError::defineMethods(objc::ClassBuilder<NSError>& b)
{
    b.method("domain", &NSError::domain);
    b.method("code", &NSError::code);
    b.method("localizedDescription", &NSError::localizedDescription);
}

Ref<NSError> NSError::create(Error error, Value userInfo)
{
    auto object = objc::make<NSError>();
    object->m_error = std::move(error);
    object->m_userInfo = std::move(userInfo);
    return object;
}

}
