#pragma once

// Reading the arguments of window actions: P is [target id, [the action's own arguments]].
// Elements the script left out, or of another type, read as missing.

#include "platform/foundation/value.h"

#include <optional>
#include <string>

namespace ui {

// The element as a string when it is one.
std::optional<std::string> stringAt(foundation::Value const& array, std::size_t index);
// A string element that is not empty.
std::optional<std::string> nonEmptyStringAt(foundation::Value const& array, std::size_t index);
// A duration in milliseconds as seconds, in single precision as the animator takes it. Strings
// count only when `acceptStrings` (their leading number, 0 when there is none).
std::optional<float> secondsFromMilliseconds(foundation::Value const& value, bool acceptStrings);

}
