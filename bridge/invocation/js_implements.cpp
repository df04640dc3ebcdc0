/*
 * Makes JSImplements objects holding a callback id and a weak bridge reference; bridge() locks
 * that reference, so it answers null once the bridge is gone.
 */
#include "bridge/invocation/js_implements.h"

#include "bridge/invocation/tg_invocation.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(JSImplements)

Ref<JSImplements> JSImplements::create(std::string callbackID, TGInvocation* bridge)
{
    auto object = objc::make<JSImplements>();
    object->m_callbackID = std::move(callbackID);
    object->m_bridge = bridge;
    return object;
}

Ref<TGInvocation> JSImplements::bridge() const
{
    return m_bridge.lock();
}
