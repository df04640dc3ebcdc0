#include "media/capture/barcode/text_conversion.h"

#include "platform/foundation/utf8.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cerrno>
#include <iconv.h>
#include <memory>
#include <vector>

namespace media::barcode {

namespace {

std::optional<std::string> throughIconv(std::span<std::uint8_t const> bytes, std::string const& charset, bool& known)
{
    iconv_t const cd = iconv_open("UTF-8", charset.c_str());
    known = cd != reinterpret_cast<iconv_t>(-1);
    if (!known)
        return std::nullopt;
    std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);
    std::string out(bytes.size() * 4 + 16, '\0');
    auto* in = const_cast<char*>(reinterpret_cast<char const*>(bytes.data()));
    std::size_t inLeft = bytes.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1))
            continue;
        if (errno != E2BIG)
            return std::nullopt;
        std::size_t const used = out.size() - outLeft;
        out.resize(out.size() * 2);
        outPtr = out.data() + used;
        outLeft = out.size() - used;
    }
    // Flushes a stateful charset's pending shift.
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

std::optional<std::string> throughICU(std::span<std::uint8_t const> bytes, std::string const& charset)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> from(ucnv_open(charset.c_str(), &status), ucnv_close);
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setToUCallBack(from.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // Every byte gives at most one UTF-16 unit in the charsets taken here.
    std::vector<UChar> units(bytes.size() + 1);
    auto const count = ucnv_toUChars(from.get(), units.data(), static_cast<int32_t>(units.size()),
                                     reinterpret_cast<char const*>(bytes.data()), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    std::string out(static_cast<std::size_t>(count) * 3 + 1, '\0');
    int32_t length = 0;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, units.data(), count, &status);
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
