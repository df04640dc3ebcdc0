/*
 * Turns scripts' argument records into invocation arguments. setArguments walks the records
 * against the method's parameters, and setArgument dispatches on the lower-cased record type. Each
 * setter checks the parameter's type encoding before writing, so a record of the wrong kind leaves
 * the slot untouched. Object keys go through the bridge's object table, and blocks are made by
 * makeReportingBlock.
 */
#include "bridge/invocation/argument_records.h"

#include "bridge/invocation/block_argument.h"
#include "bridge/invocation/tg_invocation.h"
#include "bridge/invocation/tg_struct.h"
#include "platform/foundation/ascii_text.h"
#include "platform/foundation/boxing.h"
#include "platform/foundation/scalar_values.h"
#include "platform/objc/block.h"
#include "platform/objc/invocation.h"
#include "platform/objc/type_list.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

namespace bridge::invocation {

using foundation::Value;

namespace {

bool setNumber(objc::Invocation& invocation, std::size_t index, Value const& number)
{
    // Only a one-character scalar code such as "i" or "d" takes a number; a bool record is stored
    // by the same path.
    std::string const& code = invocation.methodSignature().argument(index).code();
    if (code.size() != 1 || !number.isNumber() || !foundation::isScalarCode(code.front()))
        return false;
    // Two zeroed 64-bit words, so the bytes setArgument copies beyond the stored scalar are zero.
    std::uint64_t storage[2] {};
    foundation::storeScalar(code.front(), number, storage);
    return invocation.setArgument(storage, index);
}

bool setObject(objc::Invocation& invocation, std::size_t index, NSObject* object)
{
    if (!invocation.methodSignature().argument(index).isObject())
        return false;
    return invocation.setArgument(&object, index);
}

bool setRect(objc::Invocation& invocation, std::size_t index, Value const& rect)
{
    // The encoding must match CGRect exactly; any other structure parameter is left unset.
    if (invocation.methodSignature().argument(index).code() != objc::encodingOf<CGRect>())
        return false;
    // Scripts' rectangles travel as 32-bit floats, as on the device.
    auto member = [&](char const* key) { return static_cast<CGFloat>(static_cast<float>(rect[key].asDouble())); };
    return invocation.setArgumentValue(CGRect { { member("x"), member("y") }, { member("w"), member("h") } }, index);
}

bool setStruct(objc::Invocation& invocation, std::size_t index, NSObject* object)
{
    auto* structure = dynamic_cast<TGStruct*>(object);
    auto const& parameter = invocation.methodSignature().argument(index);
    // The object must be a TGStruct whose encoding and byte size both match the parameter.
    if (!structure || structure->encoding() != parameter.code() || structure->size() != parameter.size)
        return false;
    return invocation.setArgument(structure->ptr(), index);
}

void setArgument(objc::Invocation& invocation, std::size_t index, Value const& record, TGInvocation& bridge)
{
    // The original spelling is kept for block codes, where case matters ("L" versus "l").
    std::string const& typeName = record["type"].asString();
    // Lower-cased for matching, so "CGRect" and "jsonObject" reach their branches.
    std::string const type = recordType(record);
    Value const& value = record["value"];
    // A jsonObject that is neither dictionary nor array sets nothing.
    if (type == "jsonobject") {
        if (value.isDictionary() || value.isArray())
            setObject(invocation, index, foundation::box(value).get());
    } else if (type == "object") {
        // An unknown key yields null, so the parameter receives nil.
        setObject(invocation, index, bridge.objectForKey(value.asString()).get());
    } else if (type == "@selector") {
        objc::Sel selector(value.asString());
        // Only a selector parameter, encoded ":", accepts the selector.
        if (invocation.methodSignature().argument(index).code() == ":")
            invocation.setArgument(&selector, index);
    } else if (type == "cgrect") {
        setRect(invocation, index, value);
    } else if (type == "string") {
        setObject(invocation, index, foundation::box(value).get());
    } else if (type == "null") {
        setObject(invocation, index, nullptr);
    } else if (type == "number" || type == "boolean") {
        setNumber(invocation, index, value);
    } else if (type == "struct") {
        setStruct(invocation, index, bridge.objectForKey(value.asString()).get());
    } else if (type == "block" || type.starts_with("@block")) {
        // Codes that fail to parse give a null block, so the parameter receives nil.
        setObject(invocation, index, makeReportingBlock(typeName, value.asString(), bridge).get());
    }
}

}

void setArguments(objc::Invocation& invocation, Value::Array const& records, TGInvocation& bridge)
{
    std::size_t const parameters = invocation.methodSignature().numberOfArguments();
    // Slots 0 and 1 are self and the selector; for two declared parameters (4 in total), three
    // records fill slots 2 and 3 and the third record is dropped.
    for (std::size_t i = 0; i < records.size() && 2 + i < parameters; ++i)
        setArgument(invocation, 2 + i, records[i], bridge);
}

std::string recordType(Value const& record)
{
    return foundation::asciiLowercased(record["type"].asString());
}

}
