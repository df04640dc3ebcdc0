#pragma once
// What the targets ask of script values.
#include "platform/foundation/value.h"

#include <cmath>
#include <string>

namespace fuzz {

// NaN never equals itself and infinities have no JSON form: values holding either cannot
// come back equal, by design.
inline bool hasNonFiniteNumber(foundation::Value const& value)
{
    using Type = foundation::Value::Type;
    switch (value.type()) {
    case Type::Double: return !std::isfinite(value.asDouble());
    case Type::Array:
        for (auto const& item : value.asArray()) {
            if (hasNonFiniteNumber(item))
                return true;
        }
        return false;
    case Type::Dictionary:
        for (auto const& [key, item] : value.asDictionary()) {
            if (hasNonFiniteNumber(item))
                return true;
        }
        return false;
    default: return false;
    }
}

// Whether a text of the value (a string or a key) holds a NUL character.
inline bool holdsNul(foundation::Value const& value)
{
    using Type = foundation::Value::Type;
    switch (value.type()) {
    case Type::String: return value.asString().find('\0') != std::string::npos;
    case Type::Array:
        for (auto const& item : value.asArray()) {
            if (holdsNul(item))
                return true;
        }
        return false;
    case Type::Dictionary:
        for (auto const& [key, item] : value.asDictionary()) {
            if (key.find('\0') != std::string::npos || holdsNul(item))
                return true;
        }
        return false;
    default: return false;
    }
}

}
