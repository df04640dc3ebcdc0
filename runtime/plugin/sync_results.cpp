// The synchronous result makers of TGPlugin.

#include "platform/foundation/boxing.h"
#include "runtime/plugin/tg_plugin.h"
#include "runtime/pluginhost/tmb_sync_value.h"

Ref<foundation::NSData> TGPlugin::resultWithNull() { return TMBSyncValue::create(foundation::Value()); }
// An empty optional, unlike the empty Value of resultWithNull, is what makes the script receive
// undefined rather than null.
Ref<foundation::NSData> TGPlugin::resultWithUndefined() { return TMBSyncValue::create(std::nullopt); }
Ref<foundation::NSData> TGPlugin::resultWithBool(bool value) { return TMBSyncValue::create(foundation::Value(value)); }
Ref<foundation::NSData> TGPlugin::resultWithInt(std::int64_t value) { return TMBSyncValue::create(foundation::Value(value)); }
Ref<foundation::NSData> TGPlugin::resultWithDouble(double value) { return TMBSyncValue::create(foundation::Value(value)); }

// The string is taken by value and moved in, so a caller passing a temporary avoids a copy.
Ref<foundation::NSData> TGPlugin::resultWithString(std::string value)
{
    return TMBSyncValue::create(foundation::Value(std::move(value)));
}

Ref<foundation::NSData> TGPlugin::resultWithJSON(foundation::Value value) { return TMBSyncValue::create(std::move(value)); }

Ref<foundation::NSData> TGPlugin::resultWithArray(foundation::Value::Array value)
{
    return TMBSyncValue::create(foundation::Value(std::move(value)));
}

// foundation::unbox turns the number into a plain Value before it is wrapped like the other
// makers' values.
Ref<foundation::NSData> TGPlugin::resultWithNubmer(foundation::NSNumber const* number)
{
    return TMBSyncValue::create(foundation::unbox(number));
}

// Unlike the other makers this skips TMBSyncValue and puts the text's bytes straight into NSData;
// they are copied, so the view need not outlive the call.
Ref<foundation::NSData> TGPlugin::rawBytesResult(std::string_view bytes)
{
    return foundation::NSData::create(foundation::NSData::Bytes(bytes.begin(), bytes.end()));
}
