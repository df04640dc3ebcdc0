/*
 * Defines the NSData subclass that carries a script value and writes its JSON bytes lazily on
 * first read.
 */
#include "runtime/pluginhost/tmb_sync_value.h"

#include "platform/foundation/json.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TMBSyncValue)

TMBSyncValue::TMBSyncValue(std::optional<foundation::Value> value)
    : m_value(std::move(value))
{
}

Ref<TMBSyncValue> TMBSyncValue::create(std::optional<foundation::Value> value)
{
    return objc::adopt(new TMBSyncValue(std::move(value)));
}

foundation::NSData::Bytes const& TMBSyncValue::contents() const
{
    // call_once makes the first reader, on whichever thread, fill m_text exactly once; later
    // readers get the same bytes. nullopt renders as the text "undefined".
    std::call_once(m_written, [this] {
        std::string const text = m_value ? foundation::writeJson(*m_value) : std::string("undefined");
        m_text.assign(text.begin(), text.end());
    });
    return m_text;
}
