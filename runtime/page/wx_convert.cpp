/*
 * Reads an attribute value as a boolean through the lenient coercion, with NO as its fallback.
 */
#include "runtime/page/wx_convert.h"

#include "platform/foundation/coercion.h"

bool WXConvert::BOOL(foundation::Value const& value)
{
    return foundation::lenientBoolValue(value, false);
}
