#pragma once

// The parsed shape of a method or block encoding, with sizes, alignments and libffi types
// and a call interface prepared once. Signatures are immutable and shared: fromTypes
// answers the same object for the same encoding, from any thread.

#include "platform/objc/encoding.h"
#include "platform/objc/method.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _ffi_type;

namespace objc {

class MethodSignature {
public:
    struct Type {
        EncodedType encoded;
        // Padded size (a struct includes its tail padding); 0 for void.
        std::size_t size { 0 };
        std::size_t alignment { 0 };
        _ffi_type* ffiType { nullptr };

        std::string const& code() const { return encoded.text; }
        bool isObject() const { return encoded.isObject(); }
    };

    // Null when the encoding does not parse or has an argument without a size.
    static std::shared_ptr<MethodSignature const> fromTypes(std::string_view types);
    ~MethodSignature();

    std::string const& types() const { return m_types; }
    std::string const& abiTypes() const { return m_abiTypes; }
    // Including self and _cmd (for a block: including the block).
    std::size_t numberOfArguments() const { return m_arguments.size(); }
    // index < numberOfArguments().
    Type const& argument(std::size_t index) const { return m_arguments.at(index); }
    Type const& returnType() const { return m_return; }
    // Bytes a return buffer needs: libffi widens small returns to a machine word.
    std::size_t returnBufferSize() const { return m_returnBufferSize; }

    // Calls `entry` with this ABI. args[i] points to argument i; returnValue holds at least
    // returnBufferSize() bytes. Does not rethrow parked exceptions.
    void call(IMP entry, void* returnValue, void** args) const;

    struct Ffi;
    Ffi& ffi() const { return *m_ffi; }

private:
    MethodSignature() = default;

    std::string m_types;
    std::string m_abiTypes;
    std::vector<Type> m_arguments;
    Type m_return;
    std::size_t m_returnBufferSize { 0 };
    std::unique_ptr<Ffi> m_ffi;
};

}
