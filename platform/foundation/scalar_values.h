#pragma once

// Scalars of native calls by their type code ('B' 'c' 'C' 's' 'S' 'i' 'I' 'q' 'Q' 'f' 'd'), read
// into and written from script values. Pure functions, safe from any thread.

#include "platform/foundation/value.h"

#include <optional>

namespace foundation {

bool isScalarCode(char code) noexcept;

// The scalar of `code` stored at `bytes`; nullopt for another code. Any non-zero byte is true.
std::optional<Value> scalarValue(char code, void const* bytes);

// Writes a number (or a boolean) as the scalar of `code` at `bytes`, which has room for it; false
// for another code. Integers narrow as C++ converts; doubles beyond the signed range still fill
// 'Q'; a double too large for 'f' becomes an infinity. Nothing is undefined, whatever the number.
bool storeScalar(char code, Value const& number, void* bytes);

}
