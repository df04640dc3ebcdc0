#pragma once

// The data segments of a QR symbol, read again from its data codewords: the barcode library
// decodes byte segments with its own charset guess and has no hook for ours, so the symbol's bit
// stream is parsed here (modes, character counts, ECI designators) and its byte segments are
// decoded with the charset detection (charset_detection.h).
//
// The character-count widths depend on the symbol's version group; each group is tried and the
// one whose segments give exactly the library's own bytes is kept, so a stream that reads
// otherwise than the library read it is never used. Pure: safe from any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace media::barcode {

struct QRText {
    std::string text;
    // The first name the detection recorded for a byte segment; empty for none.
    std::string charset;
};

// None when the codewords do not parse into the library's bytes, or hold what is not text
// (FNC1 modes): the caller keeps the library's text then.
std::optional<QRText> decodeQRText(std::span<std::uint8_t const> codewords, std::span<std::uint8_t const> libraryBytes,
                                   bool autoDecodeCharset);

}
