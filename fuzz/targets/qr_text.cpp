// QR byte segments read again from raw codewords, with the charset detection: nothing, or
// UTF-8 text; the detection always names a charset, and a conversion gives UTF-8 or nothing.
// The input's first byte splits it into the codewords and the bytes the barcode library read.
#include "fuzz/fuzz_target.h"
#include "media/capture/barcode/charset_detection.h"
#include "media/capture/barcode/qr_segments.h"
#include "media/capture/barcode/text_conversion.h"
#include "platform/foundation/utf8.h"

VX_FUZZ_TARGET(qr_text)
{
    if (input.empty())
        return;
    auto rest = input.subspan(1);
    auto split = std::min<std::size_t>(input[0], rest.size());
    auto codewords = rest.first(split);
    auto libraryBytes = rest.subspan(split);
    for (bool detection : { false, true }) {
        if (auto text = media::barcode::decodeQRText(codewords, libraryBytes, detection))
            VX_FUZZ_CHECK(foundation::isValidUtf8(text->text));
        auto guess = media::barcode::uchardetGuessEncoding(libraryBytes, detection);
        VX_FUZZ_CHECK(!guess.charset.empty());
        if (auto converted = media::barcode::convertToUTF8(libraryBytes, guess.charset))
            VX_FUZZ_CHECK(foundation::isValidUtf8(*converted));
    }
    VX_FUZZ_CHECK(!media::barcode::guessEncoding(libraryBytes).empty());
}

VX_FUZZ_SEEDS(qr_text)
{
    // A byte segment (mode 4) of "hi" in a version 1 symbol, then the end: its codewords and
    // the library's bytes.
    fuzz::Bytes symbol { 3, 0x40, 0x26, 0x86, 0x90, 0xec, 0x11 };
    symbol.insert(symbol.end(), { 'h', 'i' });
    // An ECI designator for UTF-8 (26) before a byte segment of "é".
    fuzz::Bytes eci { 5, 0x71, 0xa4, 0x02, 0xc3, 0xa9, 0x00 };
    eci.insert(eci.end(), { 0xc3, 0xa9 });
    return { symbol, eci, fuzz::bytesOf("\x00\xc4\xe3\xba\xc3\xca\xc0\xbd\xe7"), fuzz::bytesOf("\x00\x83\x4e\x83\x8a\x83\x62\x83\x4e") };
}
