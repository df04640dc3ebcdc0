/*
 * Registers the bridge's four invocation classes with the objc registry, one registerClass call
 * per class, so the runtime can resolve them by name.
 */
#include "bridge/invocation/register_invocation_classes.h"

#include "bridge/invocation/js_implements.h"
#include "bridge/invocation/tg_ffi_argument.h"
#include "bridge/invocation/tg_invocation.h"
#include "bridge/invocation/tg_struct.h"
#include "platform/objc/registry.h"

namespace bridge {

void registerInvocationClasses()
{
    objc::registerClass<TGInvocation>();
    objc::registerClass<JSImplements>();
    objc::registerClass<TGStruct>();
    objc::registerClass<TGFFIArgument>();
}

}
