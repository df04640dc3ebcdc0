#include "media/capture/barcode/barcode_formats.h"

namespace media::barcode {

// Non-numbers and numbers outside 0-15 are skipped, and duplicates are kept in order: [3, 20, "x",
// 3] gives {3, 3}, while [20] gives none.
std::optional<BarcodeHints> decodeHintsWithFilters(foundation::Value const& filters)
{
    if (!filters.isArray() || filters.size() == 0)
        return BarcodeHints { { 0, 1, 2 } };
    BarcodeHints hints;
    for (auto const& element : filters.asArray()) {
        if (!element.isNumber())
            continue;
        auto const code = element.asInt();
        if (code >= 0 && code <= 15)
            hints.formats.push_back(static_cast<int>(code));
    }
    if (hints.formats.empty())
        return std::nullopt;
    return hints;
}

}
