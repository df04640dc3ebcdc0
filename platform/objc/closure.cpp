/*
 * Makes a run-time entry point with libffi that forwards calls to a C++ body. create allocates
 * closure storage and its executable address, then binds them to the signature's call interface
 * with the Closure itself as context; the destructor frees the storage. Each call zeroes the
 * return, runs the body, parks any exception and zeroes again, then widens narrow integer returns.
 */
#include "platform/objc/closure.h"

#include "platform/objc/exception.h"
#include "platform/objc/ffi_types.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace objc {

namespace {

// libffi hands a closure's return to the caller as a whole word: narrow integers are
// extended the way a compiled function would.
void widenReturn(ffi_type const* type, void* ret)
{
    switch (type->type) {
    case FFI_TYPE_SINT8: *static_cast<ffi_sarg*>(ret) = *static_cast<int8_t*>(ret); break;
    case FFI_TYPE_UINT8: *static_cast<ffi_arg*>(ret) = *static_cast<uint8_t*>(ret); break;
    case FFI_TYPE_SINT16: *static_cast<ffi_sarg*>(ret) = *static_cast<int16_t*>(ret); break;
    case FFI_TYPE_UINT16: *static_cast<ffi_arg*>(ret) = *static_cast<uint16_t*>(ret); break;
    case FFI_TYPE_SINT32: *static_cast<ffi_sarg*>(ret) = *static_cast<int32_t*>(ret); break;
    case FFI_TYPE_UINT32: *static_cast<ffi_arg*>(ret) = *static_cast<uint32_t*>(ret); break;
    default: break;
    }
}

}

struct Closure::Private {
    static void trampoline(ffi_cif* cif, void* ret, void** args, void* context) noexcept
    {
        auto* closure = static_cast<Closure*>(context);
        // At least one ffi_arg is cleared, since a narrow return is handed back as a whole word.
        std::size_t size = std::max<std::size_t>(cif->rtype->size, sizeof(ffi_arg));
        if (cif->rtype->type != FFI_TYPE_VOID)
            std::memset(ret, 0, size);
        try {
            closure->m_body(ret, args);
        } catch (...) {
            parkCurrentException();
            // Output the body wrote before throwing is cleared, so the caller sees zero.
            if (cif->rtype->type != FFI_TYPE_VOID)
                std::memset(ret, 0, size);
        }
        widenReturn(cif->rtype, ret);
    }
};

std::shared_ptr<Closure const> Closure::create(std::shared_ptr<MethodSignature const> signature, Body body)
{
    // A missing signature or body yields null, as does any libffi failure below.
    if (!signature || !body)
        return nullptr;
    std::shared_ptr<Closure> closure(new Closure);
    void* code = nullptr;
    auto* storage = static_cast<ffi_closure*>(ffi_closure_alloc(sizeof(ffi_closure), &code));
    if (!storage)
        return nullptr;
    closure->m_storage = storage;
    closure->m_signature = std::move(signature);
    closure->m_body = std::move(body);
    // On failure the local Closure is dropped, and its destructor frees the storage already
    // attached.
    if (ffi_prep_closure_loc(storage, &closure->m_signature->ffi().cif, &Private::trampoline, closure.get(), code) != FFI_OK)
        return nullptr;
    closure->m_entry = reinterpret_cast<IMP>(code);
    return closure;
}

Closure::~Closure()
{
    if (m_storage)
        ffi_closure_free(m_storage);
}

}
