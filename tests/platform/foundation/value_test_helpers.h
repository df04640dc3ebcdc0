#pragma once

// Small readers the foundation tests share.

#include "platform/foundation/value.h"

#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// A dictionary's keys in their order.
inline std::vector<std::string> keysOf(Value const& value)
{
    std::vector<std::string> keys;
    for (auto const& [key, _] : value.asDictionary())
        keys.push_back(key);
    return keys;
}

inline Value::Bytes bytesOf(std::string_view text) { return { text.begin(), text.end() }; }

}
