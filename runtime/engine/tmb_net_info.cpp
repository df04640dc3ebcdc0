/*
 * Makes netType readable and writable by name as a property, through the getter and setter below.
 */
#include "runtime/engine/tmb_net_info.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TMBNetInfo)

void TMBNetInfo::defineMethods(objc::ClassBuilder<TMBNetInfo>& b)
{
    b.property("netType", &TMBNetInfo::netType, &TMBNetInfo::setNetType);
}
