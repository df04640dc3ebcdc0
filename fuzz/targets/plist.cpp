// Property lists, XML and binary: an error or a value, and the value writes back in both
// forms and reads again to an equal value, or (when it has no property-list form) fails to
// write rather than being written otherwise.
#include "fuzz/fuzz_target.h"
#include "fuzz/fuzz_values.h"
#include "platform/foundation/plist.h"

VX_FUZZ_TARGET(plist)
{
    auto parsed = foundation::valueFromPlist(input);
    if (!parsed) {
        VX_FUZZ_CHECK(parsed.error().code == foundation::NSPropertyListReadCorruptError);
        return;
    }
    if (!foundation::hasPlistForm(*parsed)) {
        for (auto format : { foundation::PlistFormat::xml, foundation::PlistFormat::binary })
            VX_FUZZ_CHECK(!foundation::plistFromValue(*parsed, format));
        return;
    }
    if (fuzz::hasNonFiniteNumber(*parsed))
        return;
    for (auto format : { foundation::PlistFormat::xml, foundation::PlistFormat::binary }) {
        auto written = foundation::plistFromValue(*parsed, format);
        VX_FUZZ_CHECK(written.hasValue());
        if (!written)
            continue;
        auto again = foundation::valueFromPlist(*written);
        VX_FUZZ_CHECK(again.hasValue());
        if (again)
            VX_FUZZ_CHECK(*again == *parsed);
    }
}

VX_FUZZ_SEEDS(plist)
{
    using foundation::Value;
    auto sample = Value::dictionary({
        { "name", "hello" },
        { "count", 42 },
        { "ratio", 0.25 },
        { "on", true },
        { "items", Value::array({ "a", -1, Value(Value::Bytes { 0, 1, 2, 255 }) }) },
        { "nested", Value::dictionary({ { "k\u00e9y", "v\u00e2lue" } }) },
    });
    std::vector<fuzz::Bytes> seeds;
    for (auto format : { foundation::PlistFormat::xml, foundation::PlistFormat::binary }) {
        if (auto written = foundation::plistFromValue(sample, format))
            seeds.push_back(*written);
    }
    return seeds;
}
