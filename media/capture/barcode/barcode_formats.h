#pragma once

// The barcode formats as scripts number them, in filters and in every answer's format field,
// and the decode hints a script's filter list gives. Pure: safe from any thread.
//
//   0 QR Code, 1 EAN-13, 2 EAN-8, 3 Aztec, 4 Data Matrix, 5 UPC-A, 6 UPC-E, 7 Codabar,
//   8 Code 39, 9 Code 93, 10 Code 128, 11 ITF, 12 MaxiCode, 13 PDF417, 14 RSS-14,
//   15 RSS Expanded; answers give 6 for the UPC/EAN extension and 16 for any other format.

#include "platform/foundation/value.h"

#include <optional>
#include <vector>

namespace media::barcode {

inline constexpr int kQRCodeFormat = 0;
inline constexpr int kUnknownFormat = 16;

// The formats a decode may report, as script codes in the order they were added.
struct BarcodeHints {
    std::vector<int> formats;

    friend bool operator==(BarcodeHints const&, BarcodeHints const&) = default;
};

// decodeHintsWithFilters:: a non-empty array adds the codes 0-15 among its numbers (others are
// skipped) and gives none when it added nothing, which callers answer with -3; anything else
// (no value, not an array, an empty one) gives QR Code, EAN-13 and EAN-8.
std::optional<BarcodeHints> decodeHintsWithFilters(foundation::Value const& filters);

}
