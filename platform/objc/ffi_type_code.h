#pragma once

// The libffi type of a scalar type code as this platform's ABI passes it: 'B' an unsigned byte,
// 'l' and 'L' 32 bits, pointers for '@', '#', ':', '*' and '^', 'v' void. Null for every other
// code (aggregates, '?', unknown codes). The one table: method signatures and the reflection
// bridge both read it.

struct _ffi_type;

namespace objc {

_ffi_type* ffiTypeForCode(char code);

}
