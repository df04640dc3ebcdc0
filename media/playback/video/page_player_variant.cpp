#include "media/playback/video/page_player_variant.h"

#include "platform/foundation/coercion.h"
#include "runtime/page/wx_convert.h"

#include <cmath>

using foundation::Value;

namespace {

bool isNumberOrText(Value const& value) { return value.isNumber() || value.isString(); }

}

std::optional<bool> PagePlayerVariant::flag(Value const& value)
{
    return isNumberOrText(value) ? std::optional(WXConvert::BOOL(value)) : std::nullopt;
}

std::optional<double> PagePlayerVariant::number(Value const& value)
{
    if (!isNumberOrText(value))
        return std::nullopt;
    double const number = foundation::lenientDoubleValue(value, 0);
    return std::isfinite(number) ? std::optional(number) : std::nullopt;
}

bool PagePlayerVariant::looseFlag(Value const& value, bool)
{
    return WXConvert::BOOL(value);
}
