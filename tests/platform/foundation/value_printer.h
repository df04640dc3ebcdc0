#pragma once

// Lets gtest show Values in failure messages as their JSON text.

#include "platform/foundation/json.h"

#include <ostream>

namespace foundation {

inline void PrintTo(Value const& value, std::ostream* out)
{
    *out << writeJson(value);
}

}
