#include "ui/nativeui/tg_pop_trace_info.h"

#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TGPopTraceInfo)

Ref<TGPopTraceInfo> TGPopTraceInfo::infoWithType(std::int64_t type, std::string callbackId)
{
    auto info = objc::make<TGPopTraceInfo>();
    info->m_type = type;
    info->m_callbackId = std::move(callbackId);
    return info;
}

Ref<NSObject> TGPopTraceInfo::popup() const
{
    auto view = m_alertView.lock();
    return view ? view : m_actionSheet.lock();
}
