/*
 * Converts charset bytes to UTF-8, trying iconv first and falling back to a late-bound ICU
 * converter only when iconv cannot open the charset at all. A charset iconv opens but fails on is
 * not retried through ICU. Both paths fail on the first byte they cannot decode, and the final
 * text must pass a UTF-8 check before it is returned.
 */
#include "media/capture/barcode/text_conversion.h"

#include "platform/foundation/late_bound_library.h"
#include "platform/foundation/utf8.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cerrno>
#include <iconv.h>
#include <memory>
#include <vector>

// Bound at the first charset iconv does not know, so a scan that never needs one never maps
// ICU and its data. The header maps each name to its versioned symbol.
#define VX_ICU_CONVERTER_FUNCTIONS(X) \
    X(ucnv_close) \
    X(ucnv_open) \
    X(ucnv_setToUCallBack) \
    X(ucnv_toUChars) \
    X(u_strToUTF8) \
    X(UCNV_TO_U_CALLBACK_STOP)

#define VX_ICU_LIBRARY(major) "libicuuc.so." VX_LATE_BOUND_SYMBOL(major)

namespace icuconverters {
VX_LATE_BOUND_DECLARE(VX_ICU_CONVERTER_FUNCTIONS)
VX_LATE_BOUND_DEFINE(VX_ICU_CONVERTER_FUNCTIONS, "ICU", VX_ICU_LIBRARY(U_ICU_VERSION_MAJOR_NUM))
}

namespace media::barcode {

namespace {

std::optional<std::string> throughIconv(std::span<std::uint8_t const> bytes, std::string const& charset, bool& known)
{
    iconv_t const cd = iconv_open("UTF-8", charset.c_str());
    // iconv_open gives (iconv_t)-1 for a pair it cannot convert, and only that case routes the
    // bytes to ICU.
    known = cd != reinterpret_cast<iconv_t>(-1);
    if (!known)
        return std::nullopt;
    std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);
    // Starts at four output bytes per input byte plus 16: for example, 10 bytes get 56. Larger
    // output is handled by the growth below.
    std::string out(bytes.size() * 4 + 16, '\0');
    auto* in = const_cast<char*>(reinterpret_cast<char const*>(bytes.data()));
    std::size_t inLeft = bytes.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1))
            continue;
        // Only a full output buffer can be recovered from; an invalid or incomplete input sequence
        // fails the whole conversion.
        if (errno != E2BIG)
            return std::nullopt;
        // The written length is saved before resizing because resize may move the buffer. Example:
        // 56 bytes with 4 left means 52 used; the buffer grows to 112, and writing resumes at 52
        // with 60 left.
        std::size_t const used = out.size() - outLeft;
        out.resize(out.size() * 2);
        outPtr = out.data() + used;
        outLeft = out.size() - used;
    }
    // Flushes a stateful charset's pending shift.
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    // Drops the unused tail. Empty input gives an empty string, unless the flush fails.
    out.resize(out.size() - outLeft);
    return out;
}

std::optional<std::string> throughICU(std::span<std::uint8_t const> bytes, std::string const& charset)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> from(icuconverters::ucnv_open(charset.c_str(), &status),
                                                            icuconverters::functions().ucnv_close);
    // A charset ICU cannot open either fails here.
    if (U_FAILURE(status))
        return std::nullopt;
    // The stop callback turns an illegal byte into an error status rather than a substitution
    // character.
    icuconverters::ucnv_setToUCallBack(from.get(), icuconverters::functions().UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr,
                                       nullptr, &status);
    // Every byte gives at most one UTF-16 unit in the charsets taken here.
    std::vector<UChar> units(bytes.size() + 1);
    auto const count = icuconverters::ucnv_toUChars(from.get(), units.data(), static_cast<int32_t>(units.size()),
                                                    reinterpret_cast<char const*>(bytes.data()),
                                                    static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // A UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair, which is two units,
    // needs four; the extra byte leaves room for the terminator.
    std::string out(static_cast<std::size_t>(count) * 3 + 1, '\0');
    int32_t length = 0;
    icuconverters::u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, units.data(), count, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

}

std::optional<std::string> convertToUTF8(std::span<std::uint8_t const> bytes, std::string const& charset)
{
    bool known = false;
    auto text = throughIconv(bytes, charset, known);
    if (!known)
        text = throughICU(bytes, charset);
    // iconv's UTF-8 passes sequences beyond U+10FFFF through as they stand.
    if (text && !foundation::isValidUtf8(*text))
        return std::nullopt;
    return text;
}

}
