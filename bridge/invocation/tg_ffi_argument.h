#pragma once

// One typed argument (or return value) of a native function call interface (libffi): a type
// code, storage for the value, the encodings that refine the code, and two flags.
//
// Sizes and libffi types by code:
//   # * : @ ^  8, pointer        c B  1, sint8      C  1, uint8      s  2, sint16     S  2, uint16
//   i  4, sint32   l  8, sint32  I  4, uint32       L  8, uint32     q  8, sint64     Q  8, uint64
//   f  4, float    d  8, double  v  1, void
// A structure ({) takes its size and libffi type from its encoding, laid out by libffi (tail
// padding included); set the encoding before the code.
//
// Diagnostics go to foundation::SystemLog (category "TGFFIArgument"). Not thread-safe: one
// thread builds an argument.

#include "platform/objc/object.h"

#include <cstddef>
#include <memory>
#include <string>

struct _ffi_type;

class TGFFIArgument : public NSObject {
    OBJC_CLASS(TGFFIArgument, NSObject)
public:
    // 0 for a code without a size.
    static std::size_t sizeForCode(char code);
    // Null for a code without a libffi type.
    static _ffi_type* ffiTypeForCode(char code);

    TGFFIArgument();
    ~TGFFIArgument() override;

    char typeCode() const { return m_typeCode; }
    // Checks the code and allocates zeroed storage: a structure's size, at least 8 bytes for a
    // return value, otherwise the code's size. A code without a size logs "Bad type encoding %c"
    // and is refused; so is a structure whose encoding does not parse.
    bool setTypeCode(char code);

    // "{name=members}". When the code is set, an encoding that does not parse as a structure
    // (brackets that do not balance, say) logs "Could not parse structure type encodings for %@".
    std::string const& structTypeEncoding() const { return m_structTypeEncoding; }
    void setStructTypeEncoding(std::string encoding) { m_structTypeEncoding = std::move(encoding); }
    std::string const& pointerTypeEncoding() const { return m_pointerTypeEncoding; }
    void setPointerTypeEncoding(std::string encoding) { m_pointerTypeEncoding = std::move(encoding); }
    bool isReturnValue() const { return m_isReturnValue; }
    void setIsReturnValue(bool flag) { m_isReturnValue = flag; }
    bool isOutArgument() const { return m_isOutArgument; }
    void setIsOutArgument(bool flag) { m_isOutArgument = flag; }

    void* storage() const { return m_storage.get(); }
    std::size_t storageSize() const { return m_storageSize; }
    // Null before a code is set.
    _ffi_type* ffiType() const { return m_ffiType; }

    // Stores a value by the code: objects and classes as the object (kept alive), * as the
    // string's UTF-8 text, : as the selector of that name, numbers through their double value cast
    // to the code's width, B as a one-byte boolean, ^ only for "^{OpaqueJSValue..." (as null).
    // False for any other code or a value of the wrong kind.
    bool setValue(Ref<NSObject> value);

private:
    std::size_t structureSize();

    char m_typeCode { 0 };
    std::unique_ptr<std::byte[]> m_storage;
    std::size_t m_storageSize { 0 };
    _ffi_type* m_ffiType { nullptr };
    std::string m_structTypeEncoding;
    std::string m_pointerTypeEncoding;
    bool m_isReturnValue { false };
    bool m_isOutArgument { false };
    Ref<NSObject> m_heldObject;
    std::string m_heldText;
};
