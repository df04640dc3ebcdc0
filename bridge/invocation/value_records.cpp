#include "bridge/invocation/value_records.h"

#include "bridge/invocation/tg_invocation.h"
#include "bridge/invocation/tg_struct.h"
#include "platform/foundation/ns_string.h"
#include "platform/foundation/scalar_values.h"
#include "platform/objc/invocation.h"

#include <algorithm>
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
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

Value structRecord(std::string key)
{
    return Value::dictionary({ { "type", "struct" }, { "value", std::move(key) } });
}

// The return value's bytes, at least a 64-bit word's worth (zero past the type's size).
std::vector<std::byte> returnBytes(objc::Invocation const& invocation)
{
    std::vector<std::byte> bytes(std::max<std::size_t>(invocation.methodSignature().returnType().size, sizeof(std::uint64_t)));
    invocation.getReturnValue(bytes.data());
    return bytes;
}

}

Value basicRecord(Value value)
{
    return Value::dictionary({ { "type", "basic" }, { "value", std::move(value) } });
}

Value objectRecord(std::string className, std::string key)
{
    return Value::dictionary({ { "type", "object" }, { "className", std::move(className) }, { "value", std::move(key) } });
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
    if (type.encoded.code == '{') {
        auto bytes = std::make_unique<std::byte[]>(type.size);
        invocation.getReturnValue(bytes.get());
        return structRecord(keep(TGStruct::structWithPtr(std::move(bytes), type.size, type.code())));
    }
    std::string const& code = type.code();
    if (code == "@" || code == "#") {
        Ref<NSObject> object = invocation.returnObject();
        if (auto* text = dynamic_cast<foundation::NSString*>(object.get()))
            return basicRecord(text->string());
        return keptObjectRecord(object, keep);
    }
    if (code == "*") {
        char const* text = invocation.returnValueAs<char const*>();
        return text ? basicRecord(text) : Value(Value::Dictionary {});
    }
    auto bytes = returnBytes(invocation);
    if (code.size() == 1) {
        if (auto number = foundation::scalarValue(code.front(), bytes.data()))
            return basicRecord(std::move(*number));
    }
    return basicRecord(readBytes<std::int32_t>(bytes.data()));
}

}
