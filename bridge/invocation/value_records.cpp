/*
 * Builds the records in which native values reach scripts, and reads an invocation's return value
 * into one by its type encoding. Objects and structures are kept through the caller's KeepObject,
 * which answers the key put in the record.
 */
#include "bridge/invocation/value_records.h"

#include "bridge/invocation/tg_invocation.h"
#include "bridge/invocation/tg_struct.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/scalar_values.h"
#include "platform/objc/invocation.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace bridge::invocation {

using foundation::Value;

namespace {

template<class T>
T readBytes(void const* bytes)
{
    T value;
    // Copying rather than casting reads the value whatever the alignment of bytes.
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Records are made for every call: entries are moved in, not copied from a list.
Value typedRecord(char const* type, Value value)
{
    Value::Dictionary entries;
    entries.set("type", type);
    entries.set("value", std::move(value));
    return Value(std::move(entries));
}

Value structRecord(std::string key)
{
    return typedRecord("struct", std::move(key));
}

// The return value's bytes, at least a 64-bit word's worth (zero past the type's size).
struct ReturnBytes {
    explicit ReturnBytes(objc::Invocation const& invocation)
    {
        std::size_t const size = invocation.methodSignature().returnType().size;
        // Types up to 16 bytes use the zeroed inline buffer, so reading four bytes of a shorter
        // value never touches unset memory. Larger types get a heap buffer of exactly their size.
        if (size > sizeof inlineBytes)
            heapBytes.resize(size);
        invocation.getReturnValue(data());
    }
    std::byte* data() { return heapBytes.empty() ? inlineBytes : heapBytes.data(); }

    // Every scalar fits; longer types (long double) go to the heap.
    alignas(std::max_align_t) std::byte inlineBytes[16] {};
    std::vector<std::byte> heapBytes;
};

}

Value basicRecord(Value value)
{
    return typedRecord("basic", std::move(value));
}

Value objectRecord(std::string className, std::string key)
{
    Value::Dictionary entries;
    entries.set("type", "object");
    entries.set("className", std::move(className));
    entries.set("value", std::move(key));
    return Value(std::move(entries));
}

Value keptObjectRecord(Ref<NSObject> const& object, KeepObject const& keep)
{
    if (!object)
        return Value::Dictionary {};
    std::string className = TGInvocation::fixClassName(object->className());
    return objectRecord(std::move(className), keep(object));
}

Value returnValueRecord(objc::Invocation const& invocation, KeepObject const& keep)
{
    auto const& type = invocation.methodSignature().returnType();
    // Structures are checked first, by the encoding's leading character. Their bytes are copied
    // into a buffer of exactly the type's size, which the TGStruct then owns.
    if (type.encoded.code == '{') {
        auto bytes = std::make_unique<std::byte[]>(type.size);
        invocation.getReturnValue(bytes.get());
        return structRecord(keep(TGStruct::structWithPtr(std::move(bytes), type.size, type.code())));
    }
    std::string const& code = type.code();
    if (code == "@" || code == "#") {
        Ref<NSObject> object = invocation.returnObject();
        // A returned string becomes a basic record with its text rather than a kept object; nil
        // goes to keptObjectRecord, which answers an empty dictionary.
        if (auto* text = dynamic_cast<foundation::NSString*>(object.get()))
            return basicRecord(text->string());
        return keptObjectRecord(object, keep);
    }
    if (code == "*") {
        char const* text = invocation.returnValueAs<char const*>();
        return text ? basicRecord(text) : Value(Value::Dictionary {});
    }
    ReturnBytes bytes(invocation);
    // Only one-character codes go to scalarValue. A code such as "^v", or a character scalarValue
    // does not handle, falls through to the first four bytes read as a 32-bit integer.
    if (code.size() == 1) {
        if (auto number = foundation::scalarValue(code.front(), bytes.data()))
            return basicRecord(std::move(*number));
    }
    return basicRecord(readBytes<std::int32_t>(bytes.data()));
}

}
