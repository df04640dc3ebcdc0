#pragma once

// Barcode pictures for the decoding tests: QR symbols of chosen segments (byte mode, with or
// without an ECI header before a segment) drawn with libqrencode, and any symbology drawn with
// libzint. Black modules on white, with a quiet zone, `moduleSize` pixels a module.

#include "tests/support/test_pictures.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testbarcodes {

struct QRSegment {
    std::vector<std::uint8_t> bytes;
    // An ECI header before the segment.
    std::optional<unsigned> eci;
};

std::vector<std::uint8_t> bytesOf(std::string const& text);
// Empty (0 x 0) when libqrencode refuses the segments.
testpictures::Picture qrPicture(std::vector<QRSegment> const& segments, int moduleSize = 4);
// A libzint symbology (BARCODE_...) of the data; empty when libzint refuses it.
testpictures::Picture zintPicture(int symbology, std::string const& data, int scale = 2);

}
