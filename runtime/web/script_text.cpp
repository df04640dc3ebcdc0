#include "runtime/web/script_text.h"

#include "platform/foundation/utf8.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace runtime {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
    // None when the bytes at the position are no sequence the heap writes.
    std::optional<char32_t> codePoint;
    std::size_t length;
};

std::uint8_t byteAt(std::string_view text, std::size_t at) { return static_cast<std::uint8_t>(text[at]); }

// One sequence as the heap writes it: UTF-8 forms of one to four bytes, surrogates allowed.
Decoded decodeAt(std::string_view text, std::size_t at)
{
    std::uint8_t const lead = byteAt(text, at);
    if (lead < 0x80)
        return { lead, 1 };
    struct Form {
        std::uint8_t firstLead, lastLead, valueBits;
        std::size_t continuations;
        char32_t smallest;
    };
    static constexpr Form kForms[] = { { 0xC2, 0xDF, 0x1F, 1, 0x80 }, { 0xE0, 0xEF, 0x0F, 2, 0x800 }, { 0xF0, 0xF4, 0x07, 3, 0x10000 } };
    Form const* form = nullptr;
    for (auto const& candidate : kForms) {
        if (lead >= candidate.firstLead && lead <= candidate.lastLead)
            form = &candidate;
    }
    if (!form)
        return { std::nullopt, 1 };
    std::size_t const continuations = form->continuations;
    char32_t value = lead & form->valueBits;
    for (std::size_t k = 1; k <= continuations; ++k) {
        if (at + k >= text.size() || (byteAt(text, at + k) & 0xC0) != 0x80)
            return { std::nullopt, k };
        value = value << 6 | (byteAt(text, at + k) & 0x3F);
    }
    if (value < form->smallest || value > 0x10FFFF)
        return { std::nullopt, continuations + 1 };
    return { value, continuations + 1 };
}

bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool needsNoChange(std::string_view heapText)
{
    // 0xED leads every surrogate half.
    return heapText.find('\xED') == std::string_view::npos && foundation::isValidUtf8(heapText);
}

// A three-byte form of one UTF-16 unit, as the heap writes surrogate halves; answers where
// the next byte goes.
char* writeUnit(char* out, char32_t unit)
{
    out[0] = static_cast<char>(0xE0 | (unit >> 12));
    out[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (unit & 0x3F));
    return out + 3;
}

// Where the first byte from `at` on that leads a four-byte sequence (0xF0 and above) is; the
// size when there is none. Bodies of text are long and such bytes rare: eight bytes are looked
// at together.
std::size_t findFourByteLead(std::string_view text, std::size_t at)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    while (at + sizeof(std::uint64_t) <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        // A byte of 0xF0 or more has its top four bits set; shifts within the word bring each
        // byte's bits 6 to 4 under its bit 7.
        if ((word & (word << 1) & (word << 2) & (word << 3) & kHighBits) != 0)
            break;
        at += sizeof word;
    }
    for (; at < text.size(); ++at) {
        if (byteAt(text, at) >= 0xF0)
            return at;
    }
    return text.size();
}

}

std::string utf8FromScriptText(std::string_view heapText)
{
    if (needsNoChange(heapText))
        return std::string(heapText);
    std::string out;
    out.reserve(heapText.size());
    for (std::size_t at = 0; at < heapText.size();) {
        auto const unit = decodeAt(heapText, at);
        at += unit.length;
        if (!unit.codePoint) {
            foundation::appendUtf8(out, kReplacement);
            continue;
        }
        if (isHighSurrogate(*unit.codePoint) && at < heapText.size()) {
            auto const next = decodeAt(heapText, at);
            if (next.codePoint && isLowSurrogate(*next.codePoint)) {
                at += next.length;
                foundation::appendUtf8(out, 0x10000 + ((*unit.codePoint - 0xD800) << 10) + (*next.codePoint - 0xDC00));
                continue;
            }
        }
        // Lone surrogates come out as U+FFFD.
        foundation::appendUtf8(out, *unit.codePoint);
    }
    return out;
}

bool isWellFormedScriptText(std::string_view heapText)
{
    if (foundation::isValidUtf8(heapText))
        return true;
    for (std::size_t at = 0; at < heapText.size();) {
        auto const unit = decodeAt(heapText, at);
        if (!unit.codePoint)
            return false;
        at += unit.length;
    }
    return true;
}

bool isScriptText(std::string_view utf8)
{
    return findFourByteLead(utf8, 0) == utf8.size() && foundation::isValidUtf8(utf8);
}

bool isFaithfulScriptText(std::string_view utf8) { return utf8.find("\xEF\xBF\xBD") == std::string_view::npos; }

std::string scriptTextFromUtf8(std::string_view utf8)
{
    std::string repaired;
    if (!foundation::isValidUtf8(utf8)) {
        repaired = foundation::toValidUtf8(utf8);
        utf8 = repaired;
    }
    std::string out(scriptTextLength(utf8), '\0');
    writeScriptText(utf8, out.data());
    return out;
}

std::size_t scriptTextLength(std::string_view utf8)
{
    // Each four-byte sequence becomes two three-byte units.
    std::size_t length = utf8.size();
    for (std::size_t at = findFourByteLead(utf8, 0); at < utf8.size(); at = findFourByteLead(utf8, at + 4))
        length += 2;
    return length;
}

char* writeScriptText(std::string_view utf8, char* out)
{
    // Runs of one- to three-byte sequences go over as they are; each four-byte one becomes
    // its surrogate pair.
    std::size_t run = 0;
    for (std::size_t at = findFourByteLead(utf8, 0); at < utf8.size(); at = findFourByteLead(utf8, run)) {
        std::memcpy(out, utf8.data() + run, at - run);
        out += at - run;
        auto const decoded = decodeAt(utf8, at);
        char32_t const offset = *decoded.codePoint - 0x10000;
        out = writeUnit(out, 0xD800 + (offset >> 10));
        out = writeUnit(out, 0xDC00 + (offset & 0x3FF));
        run = at + decoded.length;
    }
    std::memcpy(out, utf8.data() + run, utf8.size() - run);
    return out + (utf8.size() - run);
}

}
