#pragma once

// libffi state behind MethodSignature (kept out of public headers).

#include "platform/objc/method_signature.h"

#include <ffi.h>

#include <deque>
#include <vector>

namespace objc {

struct MethodSignature::Ffi {
    // Storage for made-up struct types; deques keep element addresses fixed.
    std::deque<ffi_type> aggregates;
    std::deque<std::vector<ffi_type*>> elements;
    std::vector<ffi_type*> argumentTypes;
    ffi_cif cif {};
};

}
