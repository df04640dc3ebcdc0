#pragma once

// Text that goes into script a page evaluates: values are escaped, so a window's name or
// options can never end a literal or a line early.

#include "platform/foundation/value.h"

#include <string>
#include <string_view>

namespace ui {

// The text as it may stand between single quotes of a script literal: backslash, quotes,
// control characters and the line separators U+2028 and U+2029 escaped.
std::string singleQuotedText(std::string_view text);
// JSON text of the value with U+2028 and U+2029 escaped (JSON allows them raw, older script
// engines end a line at them).
std::string scriptSafeJSON(foundation::Value const& value);

}
