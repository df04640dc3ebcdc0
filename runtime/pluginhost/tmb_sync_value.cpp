#include "runtime/pluginhost/tmb_sync_value.h"

#include "platform/foundation/json.h"
#include "platform/objc/class_builder.h"

OBJC_DEFINE_CLASS(TMBSyncValue)

namespace {

foundation::NSData::Bytes bytesOf(std::optional<foundation::Value> const& value)
{
    std::string const text = value ? foundation::writeJson(*value) : std::string("undefined");
    return foundation::NSData::Bytes(text.begin(), text.end());
}

}

TMBSyncValue::TMBSyncValue(std::optional<foundation::Value> value)
    : NSData(bytesOf(value))
    , m_value(std::move(value))
{
}

Ref<TMBSyncValue> TMBSyncValue::create(std::optional<foundation::Value> value)
{
    return objc::adopt(new TMBSyncValue(std::move(value)));
}
