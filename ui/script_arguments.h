#pragma once

// Reading the elements of the argument arrays that scripts pass to the UI plugins. Elements the
// script left out, or of another type, read as missing.

#include "platform/foundation/value.h"

#include <optional>
#include <string>

namespace ui {

// The element as a string when it is one.
std::optional<std::string> stringAt(foundation::Value const& array, std::size_t index);
// A string element that is not empty.
std::optional<std::string> nonEmptyStringAt(foundation::Value const& array, std::size_t index);

}
