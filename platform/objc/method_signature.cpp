/*
 * Builds and caches MethodSignature objects from type encodings. fromTypes parses the encoding,
 * turns each type into a libffi type through TypeBuilder, which makes structure types for
 * aggregates, arrays, bit-field runs and unions and stores them in the signature's Ffi deques,
 * then prepares a call interface that call uses to invoke an entry. A process-wide cache keyed by
 * the exact encoding string answers repeated encodings, failed ones included, which are cached as
 * null.
 */
#include "platform/objc/method_signature.h"

#include "platform/objc/ffi_type_code.h"
#include "platform/objc/ffi_types.h"

#include <algorithm>
#include <bit>
#include <map>
#include <mutex>

namespace objc {

namespace {

// Sizes other than 1, 2 and 4 map to 64 bits; callers here pass powers of two up to 8.
ffi_type* unsignedOfSize(std::size_t bytes)
{
    switch (bytes) {
    case 1: return &ffi_type_uint8;
    case 2: return &ffi_type_uint16;
    case 4: return &ffi_type_uint32;
    default: return &ffi_type_uint64;
    }
}

class TypeBuilder {
public:
    explicit TypeBuilder(MethodSignature::Ffi& ffi) : m_ffi(ffi) { }

    // Null for types without a size (void, bare '?', opaque structs, lone bit fields).
    ffi_type* build(EncodedType const& type)
    {
        switch (type.code) {
        case '[':
            // A zero-length array has no size and is refused.
            return type.count ? array(type) : nullptr;
        case '{':
            return type.members.empty() ? nullptr : structure(type.members);
        case '(':
            return type.members.empty() ? nullptr : unionOf(type.members);
        default:
            return type.code == 'v' ? nullptr : ffiTypeForCode(type.code);
        }
    }

private:
    ffi_type* aggregate(std::vector<ffi_type*> members)
    {
        // libffi element lists end with a null pointer.
        members.push_back(nullptr);
        auto& stored = m_ffi.elements.emplace_back(std::move(members));
        auto& type = m_ffi.aggregates.emplace_back();
        type.size = 0;
        type.alignment = 0;
        type.type = FFI_TYPE_STRUCT;
        type.elements = stored.data();
        // Lays the structure out (size, alignment, tail padding).
        if (ffi_get_struct_offsets(FFI_DEFAULT_ABI, &type, nullptr) != FFI_OK)
            return nullptr;
        return &type;
    }

    ffi_type* structure(std::vector<EncodedType> const& members)
    {
        std::vector<ffi_type*> elements;
        std::size_t bits = 0;
        auto flushBits = [&] {
            // A run of bit fields packs into the smallest units that hold it.
            for (; bits > 64; bits -= 64)
                elements.push_back(&ffi_type_uint64);
            // E.g. fields b3 and b7 total 10 bits: (10+7)/8 is 2 bytes, so one uint16; 70 bits
            // give a uint64, then 6 bits in a uint8.
            if (bits)
                elements.push_back(unsignedOfSize(std::bit_ceil((bits + 7) / 8)));
            bits = 0;
        };
        for (auto const& member : members) {
            // Bit fields accumulate until a non-bit-field member or the end, and only then become
            // units.
            if (member.code == 'b') {
                bits += member.count;
                continue;
            }
            flushBits();
            ffi_type* element = build(member);
            if (!element)
                return nullptr;
            elements.push_back(element);
        }
        flushBits();
        return aggregate(std::move(elements));
    }

    ffi_type* array(EncodedType const& type)
    {
        ffi_type* element = build(type.members.front());
        if (!element)
            return nullptr;
        // An array becomes a structure of count copies of its element, e.g. [4i] is four sint32
        // elements.
        return aggregate(std::vector<ffi_type*>(type.count, element));
    }

    // libffi has no unions: a structure of units with the union's size and alignment.
    ffi_type* unionOf(std::vector<EncodedType> const& members)
    {
        std::size_t size = 0;
        std::size_t alignment = 1;
        for (auto const& member : members) {
            ffi_type* element = build(member);
            if (!element)
                return nullptr;
            // An element whose size is still zero is laid out before its size is read.
            if (element->size == 0 && ffi_get_struct_offsets(FFI_DEFAULT_ABI, element, nullptr) != FFI_OK)
                return nullptr;
            size = std::max(size, element->size);
            alignment = std::max<std::size_t>(alignment, element->alignment);
        }
        // E.g. members i and d: size 8, alignment 8, one uint64; members [3c] and s: size 3,
        // alignment 2, so two uint16 units.
        ffi_type* unit = alignment > 8 ? &ffi_type_longdouble : unsignedOfSize(alignment);
        std::size_t units = (size + unit->size - 1) / unit->size;
        return aggregate(std::vector<ffi_type*>(units, unit));
    }

    MethodSignature::Ffi& m_ffi;
};

struct Cache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<MethodSignature const>, std::less<>> signatures;
};

Cache& cache()
{
    // Never deleted, so it stays usable during static destruction.
    static auto* instance = new Cache;
    return *instance;
}

}

MethodSignature::~MethodSignature() = default;

std::shared_ptr<MethodSignature const> MethodSignature::fromTypes(std::string_view types)
{
    auto& shared = cache();
    {
        std::lock_guard lock(shared.mutex);
        if (auto it = shared.signatures.find(types); it != shared.signatures.end())
            return it->second;
    }

    // Parsing runs without the lock, so two threads may build the same signature; the first one
    // stored wins and both get it.
    std::shared_ptr<MethodSignature> signature(new MethodSignature);
    auto parsed = parseTypes(types);
    if (parsed) {
        signature->m_types = std::string(types);
        signature->m_ffi = std::make_unique<Ffi>();
        TypeBuilder builder(*signature->m_ffi);
        auto describe = [&](EncodedType const& encoded, Type& type) {
            type.encoded = encoded;
            // 'v' gets the void type directly, since build answers null for it.
            type.ffiType = encoded.code == 'v' ? ffiTypeForCode('v') : builder.build(encoded);
            if (type.ffiType && type.ffiType != &ffi_type_void) {
                type.size = type.ffiType->size;
                type.alignment = type.ffiType->alignment;
            }
            signature->m_abiTypes += encoded.text;
        };
        describe(parsed->front(), signature->m_return);
        // An argument of size zero or a return without a libffi type makes the whole signature
        // fail.
        bool sized = signature->m_return.ffiType != nullptr;
        for (std::size_t i = 1; i < parsed->size(); ++i) {
            Type& argument = signature->m_arguments.emplace_back();
            describe((*parsed)[i], argument);
            sized = sized && argument.size != 0;
            signature->m_ffi->argumentTypes.push_back(argument.ffiType);
        }
        auto& ffi = *signature->m_ffi;
        if (!sized
            || ffi_prep_cif(&ffi.cif, FFI_DEFAULT_ABI, static_cast<unsigned>(ffi.argumentTypes.size()),
                   signature->m_return.ffiType, ffi.argumentTypes.data())
                != FFI_OK)
            parsed.reset();
        // The return buffer is never smaller than two ffi_arg words, e.g. 16 bytes for a char
        // return with 8-byte words.
        signature->m_returnBufferSize = std::max<std::size_t>(signature->m_return.size, 2 * sizeof(ffi_arg));
    }

    std::shared_ptr<MethodSignature const> result = parsed ? std::move(signature) : nullptr;
    std::lock_guard lock(shared.mutex);
    return shared.signatures.try_emplace(std::string(types), result).first->second;
}

void MethodSignature::call(IMP entry, void* returnValue, void** args) const
{
    static_assert(std::endian::native == std::endian::little, "narrow returns are read from the word's first bytes");
    ffi_call(&m_ffi->cif, entry, returnValue, args);
}

}
