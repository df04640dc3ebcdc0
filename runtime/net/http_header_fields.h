#pragma once

// Header fields are kept as a dictionary from name to text; names compare ignoring ASCII case.
// Pure function, safe from any thread.

#include "platform/foundation/value.h"

#include <string_view>

// The field's entry (its name as stored, and its value), or null.
foundation::Value::Dictionary::Entry const* findHeaderField(foundation::Value::Dictionary const& fields, std::string_view name);
