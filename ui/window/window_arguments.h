#pragma once

// Reading the arguments of window actions: P is [target id, [the action's own arguments]]
// (its elements with ui/script_arguments.h).

#include "platform/foundation/value.h"
#include "ui/script_arguments.h"

#include <optional>

namespace ui {

// A duration in milliseconds as seconds, in single precision as the animator takes it. Strings
// count only when `acceptStrings` (their leading number, 0 when there is none).
std::optional<float> secondsFromMilliseconds(foundation::Value const& value, bool acceptStrings);

}
