// Type encodings: nothing or types whose canonical texts, parsed again, give the same texts.
// Signatures are left out: each one made is kept for the process, so a run would grow without
// bound.
#include "fuzz/fuzz_target.h"
#include "platform/objc/encoding.h"

#include <string>

VX_FUZZ_TARGET(type_encoding)
{
    auto text = fuzz::textOf(input);
    auto types = objc::parseTypes(text);
    auto abi = objc::abiTypes(text);
    if (!types) {
        VX_FUZZ_CHECK(abi.empty());
        return;
    }
    std::string canonical;
    for (auto const& type : *types)
        canonical += type.text;
    VX_FUZZ_CHECK(canonical == abi);
    auto again = objc::parseTypes(canonical);
    VX_FUZZ_CHECK(again.has_value());
    if (again) {
        std::string twice;
        for (auto const& type : *again)
            twice += type.text;
        VX_FUZZ_CHECK(twice == canonical);
    }
}

VX_FUZZ_SEEDS(type_encoding)
{
    return { fuzz::bytesOf("v24@0:8@16"), fuzz::bytesOf("{CGRect={CGPoint=dd}{CGSize=dd}}32@0:8"),
        fuzz::bytesOf("r^{S=i}"), fuzz::bytesOf("@\"NSString\"16@0:8"), fuzz::bytesOf("@?[4i](U=if)b3"),
        fuzz::bytesOf("B@:Q^v*#") };
}
