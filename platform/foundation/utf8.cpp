/*
 * Validates and repairs UTF-8 through one decoder, sequenceAt, which measures the sequence at a
 * position and says whether it is well formed. isValidUtf8 skips ASCII eight bytes at a time and
 * stops at the first bad sequence. toValidUtf8 copies good sequences and writes one U+FFFD for
 * each maximal bad subpart. appendUtf8 goes the other way, encoding a single code point.
 */
#include "platform/foundation/utf8.h"

#include <cstdint>
#include <cstring>

namespace foundation {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct Sequence {
    std::size_t length;
    bool valid;
};

// The sequence starting at `at`: its length when valid, otherwise the length of its maximal
// subpart (at least one byte).
Sequence sequenceAt(std::string_view text, std::size_t at) noexcept
{
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    // Callers pass only at < text.size(), so the lead byte always exists.
    std::uint8_t lead = byte(at);
    if (lead < 0x80)
        return { 1, true };

    std::size_t continuations = 0;
    // Only the second byte's range is narrowed; the third and fourth bytes always take 0x80 to
    // 0xBF.
    std::uint8_t low = 0x80, high = 0xBF; // allowed range of the second byte
    // Leads 0xC0 and 0xC1 fall to the invalid branch because they could only start overlong
    // two-byte forms; 0xF5 and above would encode past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3;
        if (lead == 0xF0)
            low = 0x90; // overlong
        if (lead == 0xF4)
            high = 0x8F; // beyond U+10FFFF
    } else {
        // A stray continuation byte, or a byte that can never lead, is a one-byte ill-formed
        // subpart.
        return { 1, false };
    }

    // A continuation that is out of range, or past the end, stops the scan at k, so the bytes
    // before it form the maximal subpart. For E2 82 41, k=2 finds 0x41 out of range and answers
    // length 2, invalid; the 0x41 is then read on its own as ASCII.
    for (std::size_t k = 1; k <= continuations; ++k) {
        bool inRange = at + k < text.size() && byte(at + k) >= (k == 1 ? low : 0x80)
            && byte(at + k) <= (k == 1 ? high : 0xBF);
        if (!inRange)
            return { k, false };
    }
    return { continuations + 1, true };
}

}

bool isValidUtf8(std::string_view text) noexcept
{
    for (std::size_t at = 0; at < text.size();) {
        // Runs of ASCII, most of most texts, eight bytes at a time.
        std::uint64_t word;
        if (at + sizeof word <= text.size()) {
            // memcpy loads the word without needing the position to be aligned.
            std::memcpy(&word, text.data() + at, sizeof word);
            // No byte of the word has its high bit set, so all eight bytes are ASCII.
            if ((word & 0x8080808080808080ULL) == 0) {
                at += sizeof word;
                continue;
            }
        }
        // Handles the last fewer-than-eight bytes, and any word holding a non-ASCII byte, one
        // sequence at a time.
        auto sequence = sequenceAt(text, at);
        if (!sequence.valid)
            return false;
        at += sequence.length;
    }
    return true;
}

std::string toValidUtf8(std::string_view text)
{
    std::string repaired;
    // Valid input keeps its length; a one- or two-byte bad subpart becomes three bytes, so the
    // output can grow beyond this reservation.
    repaired.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        auto sequence = sequenceAt(text, at);
        if (sequence.valid)
            repaired.append(text.substr(at, sequence.length));
        else
            repaired.append(kReplacement);
        at += sequence.length;
    }
    return repaired;
}

void appendUtf8(std::string& out, char32_t c)
{
    // Surrogates and out-of-range values turn into U+FFFD before encoding, so the output is always
    // well formed.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = 0xFFFD;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        // Here c < 0x800, so c >> 6 fits in five bits and the lead byte lands in 0xC2 to 0xDF.
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        // The largest c reaching this branch is 0x10FFFF, so c >> 18 is at most 4 and the lead
        // byte at most 0xF4.
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}
