#pragma once

// The charset of a QR byte segment that names none (no ECI). The standard guess looks at the
// bytes alone: UTF-8 when they hold a multi-byte sequence (or a byte-order mark) and are valid
// UTF-8, Shift_JIS for katakana or double-byte runs, ISO-8859-1 against Shift_JIS by their
// mix, then ISO-8859-1, Shift_JIS, UTF-8 in turn as far as the bytes can be them, else the
// system's default encoding. With charset detection on, what the first three tests leave
// undecided goes to uchardet, which may also give the name an answer reports ("GB2312", "BIG5",
// "UTF-8"). Pure: safe from any thread.

#include <cstdint>
#include <span>
#include <string>

namespace media::barcode {

inline constexpr char kUTF8Charset[] = "UTF-8";
inline constexpr char kShiftJISCharset[] = "SHIFT_JIS";
inline constexpr char kLatin1Charset[] = "ISO-8859-1";

struct CharsetGuess {
    // A converter name (text_conversion.h).
    std::string charset;
    // The name an answer reports; empty when the detection records none.
    std::string reportedName;
};

// uchardetGuessEncoding:hints:autoDecodeCharset:charset: without the buffer: the caller records
// the reported name once the bytes converted.
CharsetGuess uchardetGuessEncoding(std::span<std::uint8_t const> bytes, bool autoDecodeCharset);
// The standard guess alone, which the detection falls back to.
std::string guessEncoding(std::span<std::uint8_t const> bytes);

}
