/*
 * Maps one type-code character to a static libffi type descriptor; codes sharing a representation
 * share a case.
 */
#include "platform/objc/ffi_type_code.h"

#include <ffi.h>

namespace objc {

ffi_type* ffiTypeForCode(char code)
{
    switch (code) {
    case 'c': return &ffi_type_sint8;
    case 'C': case 'B': return &ffi_type_uint8;
    case 's': return &ffi_type_sint16;
    case 'S': return &ffi_type_uint16;
    case 'i': case 'l': return &ffi_type_sint32;
    case 'I': case 'L': return &ffi_type_uint32;
    case 'q': return &ffi_type_sint64;
    case 'Q': return &ffi_type_uint64;
    case 'f': return &ffi_type_float;
    case 'd': return &ffi_type_double;
    case 'D': return &ffi_type_longdouble;
    // Every pointer-like code, objects and selectors included, passes as a plain pointer.
    case '*': case '#': case ':': case '@': case '^': return &ffi_type_pointer;
    case 'v': return &ffi_type_void;
    default: return nullptr;
    }
}

}
