// A barcode call's filter list: nothing, or formats among the codes 0-15, each once.
#include "fuzz/fuzz_target.h"
#include "media/capture/barcode/barcode_formats.h"
#include "platform/foundation/json.h"

#include <algorithm>

VX_FUZZ_TARGET(barcode_filters)
{
    // Text that is not JSON is dropped here, so only well-formed JSON values ever reach
    // decodeHintsWithFilters.
    auto filters = foundation::parseJson(fuzz::textOf(input));
    if (!filters)
        return;
    auto hints = media::barcode::decodeHintsWithFilters(*filters);
    if (!hints)
        return;
    // When hints come back, they must name at least one format, each within 0..15; the seed
    // "[16,-1,\"0\",1.5]" probes out-of-range, string and fractional entries.
    VX_FUZZ_CHECK(!hints->formats.empty());
    for (int format : hints->formats)
        VX_FUZZ_CHECK(format >= 0 && format <= 15);
}

VX_FUZZ_SEEDS(barcode_filters)
{
    return { fuzz::bytesOf("[0,1,2,13]"), fuzz::bytesOf("[16,-1,\"0\",1.5]"), fuzz::bytesOf("[]"), fuzz::bytesOf("null") };
}
