/*
 * Defines the TGStruct class and its factory, which moves the given buffer, size and encoding into
 * a new instance.
 */
#include "bridge/invocation/tg_struct.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TGStruct)

Ref<TGStruct> TGStruct::structWithPtr(std::unique_ptr<std::byte[]> ptr, std::size_t size, std::string encoding)
{
    auto value = objc::make<TGStruct>();
    value->m_ptr = std::move(ptr);
    value->m_size = size;
    value->m_encoding = std::move(encoding);
    return value;
}

