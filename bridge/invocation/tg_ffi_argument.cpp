/*
 * Implements TGFFIArgument's typing and value storage. setTypeCode sizes zeroed storage from a
 * type code or, for '{', from the structure encoding parsed by MethodSignature. setValue then
 * converts a script object into that storage according to the stored code. The structure encoding
 * must therefore be set before the code, and the code before the value. Integer codes go through
 * saturating helpers so that no double converts with undefined behaviour.
 */
#include "bridge/invocation/tg_ffi_argument.h"

#include "platform/foundation/ns_number.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/system_log.h"
#include "platform/objc/class_builder.h"
#include "platform/objc/ffi_type_code.h"
#include "platform/objc/method_signature.h"

#include <ffi.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

OBJC_DEFINE_CLASS(TGFFIArgument)

namespace {

constexpr std::string_view logCategory = "TGFFIArgument";

void log(std::string const& text)
{
    foundation::SystemLog::write(foundation::SystemLog::Level::error, logCategory, text);
}

// The double's integer part, saturated to the signed 64-bit range (NaN gives 0), so that no
// script number makes an undefined conversion.
std::int64_t wholeSigned(double value)
{
    if (std::isnan(value))
        return 0;
    // 9223372036854775807.0 rounds to 2^63 as a double, so this test catches every value too large
    // for the cast.
    if (value >= 9223372036854775807.0)
        return INT64_MAX;
    if (value <= -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<std::int64_t>(value);
}

// Values from 2^63 up cast directly; smaller ones, negatives included, go through wholeSigned, so
// -1.0 gives -1, which wraps to UINT64_MAX, and NaN gives 0.
std::uint64_t wholeUnsigned(double value)
{
    if (value >= 18446744073709551615.0)
        return UINT64_MAX;
    if (value >= 9223372036854775808.0)
        return static_cast<std::uint64_t>(value);
    return static_cast<std::uint64_t>(wholeSigned(value));
}

}

TGFFIArgument::TGFFIArgument() = default;
TGFFIArgument::~TGFFIArgument() = default;

std::size_t TGFFIArgument::sizeForCode(char code)
{
    switch (code) {
    case '#': case '*': case ':': case '@': case '^': return 8;
    case 'c': case 'B': case 'C': return 1;
    case 's': case 'S': return 2;
    case 'i': case 'I': return 4;
    case 'l': case 'L': return 8;
    case 'q': case 'Q': return 8;
    case 'f': return 4;
    case 'd': return 8;
    // Void gets one byte so that a void return still has a non-zero size and passes setTypeCode.
    case 'v': return 1;
    default: return 0;
    }
}

_ffi_type* TGFFIArgument::ffiTypeForCode(char code)
{
    // Only the codes the size table knows.
    return sizeForCode(code) ? objc::ffiTypeForCode(code) : nullptr;
}

// libffi lays the structure out, so its size includes the tail padding a call copies.
std::size_t TGFFIArgument::structureSize()
{
    // The encoding is parsed as a signature whose return type is the structure; anything that does
    // not parse to a '{' type is refused.
    auto signature = m_structTypeEncoding.starts_with('{') ? objc::MethodSignature::fromTypes(m_structTypeEncoding) : nullptr;
    if (!signature || signature->returnType().encoded.code != '{') {
        log("Could not parse structure type encodings for " + m_structTypeEncoding);
        return 0;
    }
    m_ffiType = signature->returnType().ffiType;
    return signature->returnType().size;
}

bool TGFFIArgument::setTypeCode(char code)
{
    std::size_t size = 0;
    if (code == '{') {
        size = structureSize();
        // A refused code returns before any field changes, so the argument keeps its previous code
        // and storage.
        if (!size)
            return false;
    } else {
        size = sizeForCode(code);
        if (!size) {
            log(std::string("Bad type encoding ") + code);
            return false;
        }
        m_ffiType = ffiTypeForCode(code);
    }
    // libffi writes small integer returns as a full ffi_arg, so a 'c' return gets 8 bytes instead
    // of 1.
    if (m_isReturnValue)
        size = std::max<std::size_t>(size, 8);
    m_typeCode = code;
    m_storageSize = size;
    m_storage = std::make_unique<std::byte[]>(size);
    m_heldObject = nullptr;
    return true;
}

bool TGFFIArgument::setValue(Ref<NSObject> value)
{
    // Copies only when the bytes fit the allocated storage, so a wider value is refused instead of
    // overrunning it.
    auto write = [this](auto const& bytes) {
        if (sizeof bytes > m_storageSize)
            return false;
        std::memcpy(m_storage.get(), &bytes, sizeof bytes);
        return true;
    };
    auto* number = dynamic_cast<foundation::NSNumber*>(value.get());
    auto* text = dynamic_cast<foundation::NSString*>(value.get());
    double const real = number ? number->doubleValue() : 0;
    switch (m_typeCode) {
    case '@':
    case '#':
        // Holding the object keeps the pointer written into storage valid for as long as this
        // argument lives.
        m_heldObject = std::move(value);
        return write(m_heldObject.get());
    case '*':
        if (!text)
            return false;
        // The stored char pointer points into m_heldText, so a later '*' value replaces the text
        // and invalidates the earlier pointer.
        m_heldText = text->string();
        return write(m_heldText.c_str());
    case ':':
        return text && write(objc::Sel(text->string()));
    case 'B':
        return number && write(static_cast<std::uint8_t>(number->boolValue()));
    // The double is truncated and clamped to 64 bits, then the narrowing cast wraps: 300.9 for 'c'
    // gives 300, stored as 44.
    case 'c': return number && write(static_cast<std::int8_t>(wholeSigned(real)));
    case 'C': return number && write(static_cast<std::uint8_t>(wholeSigned(real)));
    case 's': return number && write(static_cast<std::int16_t>(wholeSigned(real)));
    case 'S': return number && write(static_cast<std::uint16_t>(wholeSigned(real)));
    case 'i': return number && write(static_cast<std::int32_t>(wholeSigned(real)));
    case 'I': return number && write(static_cast<std::uint32_t>(wholeSigned(real)));
    case 'l': case 'q': return number && write(wholeSigned(real));
    case 'L': case 'Q': return number && write(wholeUnsigned(real));
    case 'f': return number && write(static_cast<float>(real));
    case 'd': return number && write(real);
    case '^':
        return m_pointerTypeEncoding.starts_with("^{OpaqueJSValue") && write(static_cast<void*>(nullptr));
    default:
        return false;
    }
}
