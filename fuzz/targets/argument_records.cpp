// The reflection bridge's argument records over a few method shapes (the input's first byte
// picks one, the rest is the records' JSON): whatever the records hold, no parameter gets more
// bytes than it holds (the sanitizers watch the invocation's buffers), and a parameter left
// without a record, or given one of no known type, stays zero.
#include "bridge/invocation/argument_records.h"
#include "bridge/invocation/register_invocation_classes.h"
#include "bridge/invocation/tg_invocation.h"
#include "fuzz/fuzz_target.h"
#include "platform/foundation/json.h"
#include "platform/objc/invocation.h"
#include "platform/objc/method_signature.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

// Every kind of parameter a record may fill, and some it may not.
constexpr char const* kRecordShapes[] = {
    "v@:@", "v@:q", "v@:B", "v@:cCsS", "v@:iIQ", "v@:fd", "v@::", "v@:#",
    "v@:{CGRect={CGPoint=dd}{CGSize=dd}}", "v@:{S=ic}", "v@:@?", "v@:*^v", "v@:@q{CGRect={CGPoint=dd}{CGSize=dd}}B:",
};

constexpr std::string_view kKnownRecordTypes[] = {
    "jsonobject", "object", "@selector", "cgrect", "string", "null", "number", "boolean", "struct", "block",
};

bool isKnownRecordType(std::string const& type)
{
    return type.starts_with("@block")
        || std::find(std::begin(kKnownRecordTypes), std::end(kKnownRecordTypes), type) != std::end(kKnownRecordTypes);
}

}

VX_FUZZ_TARGET(argument_records)
{
    static bool const registered = (bridge::registerInvocationClasses(), true);
    (void)registered;
    static auto const keeper = objc::make<TGInvocation>();
    if (input.empty())
        return;
    auto records = foundation::parseJson(fuzz::textOf(input.subspan(1)));
    if (!records || !records->isArray())
        return;
    auto signature = objc::MethodSignature::fromTypes(kRecordShapes[input[0] % std::size(kRecordShapes)]);
    VX_FUZZ_CHECK(signature != nullptr);
    if (!signature)
        return;
    objc::Invocation invocation(signature);
    invocation.retainArguments();
    bridge::invocation::setArguments(invocation, records->asArray(), *keeper);

    for (std::size_t index = 2; index < signature->numberOfArguments(); ++index) {
        auto const& record = (*records)[index - 2];
        if (index - 2 < records->size() && isKnownRecordType(bridge::invocation::recordType(record)))
            continue;
        std::vector<std::uint8_t> bytes(signature->argument(index).size, 0xAA);
        VX_FUZZ_CHECK(invocation.getArgument(bytes.data(), index));
        VX_FUZZ_CHECK(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }));
    }
}

VX_FUZZ_SEEDS(argument_records)
{
    auto seed = [](std::size_t shape, char const* records) { return fuzz::bytesOf(std::string(1, char(shape)) + records); };
    return {
        seed(0, R"([{"type":"jsonObject","value":{"a":[1,2]}}])"),
        seed(3, R"([{"type":"number","value":300},{"type":"boolean","value":true},{"type":"Number","value":-1.5},{"type":"number","value":"7"}])"),
        seed(8, R"([{"type":"CGRect","value":{"x":1,"y":2,"w":3,"h":4}}])"),
        seed(12, R"([{"type":"string","value":"s"},{"type":"number","value":9},{"type":"cgrect","value":{}},{"type":"boolean","value":0},{"type":"@selector","value":"init"}])"),
        seed(10, R"x([{"type":"@block(v@)","value":"cb-1"}])x"), seed(9, R"([{"type":"struct","value":"k-1"},{"type":"mystery"}])"),
    };
}
