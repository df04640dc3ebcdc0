// JSON text: an error or a value, and the value writes back (compact and laid out) and reads
// again to an equal value.
#include "fuzz/fuzz_target.h"
#include "fuzz/fuzz_values.h"
#include "platform/foundation/json.h"
#include "platform/foundation/utf8.h"

VX_FUZZ_TARGET(json)
{
    auto parsed = foundation::parseJson(fuzz::textOf(input));
    if (!parsed) {
        VX_FUZZ_CHECK(!parsed.error().message.empty());
        return;
    }
    if (fuzz::hasNonFiniteNumber(*parsed))
        return;
    for (auto const& written : { foundation::writeJson(*parsed), foundation::writePrettyJson(*parsed) }) {
        VX_FUZZ_CHECK(foundation::isValidUtf8(written));
        auto again = foundation::parseJson(written);
        VX_FUZZ_CHECK(again.hasValue());
        if (again)
            VX_FUZZ_CHECK(*again == *parsed);
    }
}

VX_FUZZ_SEEDS(json)
{
    return {
        fuzz::bytesOf(R"({"name":"hello","version":"1.0","plugins":[{"id":"a","ok":true}],"n":null})"),
        fuzz::bytesOf(R"([1,-2,3.5,1e300,18446744073709551615,"\ud83d\ude00","\u00e9\\\"",{}])"),
        fuzz::bytesOf(R"({"a":{"b":{"c":[[[]]]}},"a":2})"),
        fuzz::bytesOf("\"\xff\xfe\""),
    };
}
