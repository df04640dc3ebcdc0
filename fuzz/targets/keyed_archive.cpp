// Keyed archives: an error or a value, and the value archives and unarchives again to an equal
// value, or is not archived at all when a text of it holds a NUL (which the archive would cut).
#include "fuzz/fuzz_target.h"
#include "fuzz/fuzz_values.h"
#include "platform/foundation/ns_keyed_archiver.h"
#include "platform/foundation/ns_keyed_unarchiver.h"

#include "tests/support/legacy_fixtures.h"

VX_FUZZ_TARGET(keyed_archive)
{
    auto value = foundation::NSKeyedUnarchiver::unarchiveObjectWithData(input);
    if (!value) {
        VX_FUZZ_CHECK(value.error().domain == foundation::KeyedArchiveErrorDomain);
        return;
    }
    if (fuzz::hasNonFiniteNumber(*value))
        return;
    auto archived = foundation::NSKeyedArchiver::archivedDataWithRootObject(*value);
    VX_FUZZ_CHECK(archived.has_value() == !fuzz::holdsNul(*value));
    if (!archived)
        return;
    auto again = foundation::NSKeyedUnarchiver::unarchiveObjectWithData(*archived);
    VX_FUZZ_CHECK(again.hasValue());
    if (again)
        VX_FUZZ_CHECK(*again == *value);
}

VX_FUZZ_SEEDS(keyed_archive)
{
    using foundation::Value;
    using storagefixtures::uid;
    auto items = Value::dictionary({ { "token", "abc" }, { "n", 3 }, { "list", Value::array({ 1.5, true, nullptr }) },
        { "data", Value(Value::Bytes { 1, 2, 3 }) } });
    auto shared = Value::array({
        "$null",
        Value::dictionary({ { "NS.keys", Value::array({ uid(2), uid(3) }) }, { "NS.objects", Value::array({ uid(4), uid(4) }) },
            { "$class", uid(5) } }),
        "a", "b", "same",
        Value::dictionary({ { "$classname", "NSMutableDictionary" }, { "$classes", Value::array({ "NSMutableDictionary", "NSDictionary", "NSObject" }) } }),
    });
    return { storagefixtures::keyedArchive(items), storagefixtures::rawKeyedArchive(shared, uid(1)) };
}
