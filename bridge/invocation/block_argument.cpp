/*
 * Builds blocks that forward their native calls to scripts. The "@block(...)" type is parsed into
 * argument codes and turned into a block signature returning void. Each call of the block converts
 * the supported arguments into records and sends them to the bridge under the callback id. Objects
 * passed to the block are stored in the bridge's object table and reported by key.
 */
#include "bridge/invocation/block_argument.h"

#include "bridge/invocation/tg_invocation.h"
#include "bridge/invocation/value_records.h"
#include "platform/foundation/ns_null.h"
#include "platform/objc/encoding.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace bridge::invocation {

using foundation::Value;

namespace {

// The codes between "(" and ")"; none for a plain "block".
std::string_view blockCodes(std::string_view type)
{
    auto open = type.find('(');
    if (open == std::string_view::npos)
        return {};
    auto close = type.find(')', open);
    // A missing ")" takes the rest of the text; "@block(@L^B)" gives "@L^B".
    return type.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
}

Value baseRecord(Value value)
{
    return Value::dictionary({ { "type", "base" }, { "value", std::move(value) } });
}

Value objectArgumentRecord(NSObject* object, TGInvocation& bridge)
{
    // nil is reported with an empty class name and stored as NSNull, so it still gets a key.
    std::string className = object ? std::string(object->className()) : std::string();
    Ref<NSObject> kept = object ? Ref<NSObject>(object) : Ref<NSObject>(foundation::NSNull::null());
    return objectRecord(std::move(className), bridge.keepObject(std::move(kept)));
}

Value::Array reportedArguments(std::vector<objc::EncodedType> const& codes, void** args, TGInvocation& bridge)
{
    Value::Array reported;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        switch (codes[i].code) {
        case '@': {
            NSObject* object = nullptr;
            // Copied rather than cast, so the argument slot's alignment is never relied on.
            std::memcpy(&object, args[i], sizeof object);
            reported.push_back(objectArgumentRecord(object, bridge));
            break;
        }
        case 'B':
            // A B argument is one byte, and any nonzero value is true.
            reported.push_back(baseRecord(*static_cast<std::uint8_t const*>(args[i]) != 0));
            break;
        case 'L': {
            std::uint64_t number = 0;
            std::memcpy(&number, args[i], sizeof number);
            reported.push_back(baseRecord(number));
            break;
        }
        // Unsupported codes add no record, so records can be fewer than arguments; args[i] still
        // follows codes[i].
        default:
            break;
        }
    }
    return reported;
}

}

Ref<objc::Block> makeReportingBlock(std::string_view type, std::string callbackId, TGInvocation& bridge)
{
    auto codes = blockCodes(type);
    std::vector<objc::EncodedType> parsed;
    // Void return and the block itself; the parsed codes follow.
    std::string encoding = "v@?";
    if (!codes.empty()) {
        auto types = objc::parseTypes(codes);
        if (!types)
            return nullptr;
        parsed = std::move(*types);
        for (auto const& code : parsed)
            encoding += code.code == 'L' ? std::string("Q") : code.text;
    }
    // Held weakly so a block that outlives the bridge does not keep it alive.
    Weak<TGInvocation> weakBridge(&bridge);
    return objc::Block::create(encoding, [weakBridge, callbackId = std::move(callbackId), parsed](void*, void** args) {
        if (auto bridge = weakBridge.lock())
            bridge->sendCallEvent(callbackId, reportedArguments(parsed, args, *bridge));
    });
}

}
