#include "bridge/file/percent_decoding.h"

#include "platform/foundation/hex_digit.h"
#include "platform/foundation/utf8.h"

std::optional<std::string> TGPercentDecode(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        int high = foundation::hexDigitValue(text[i + 1]);
        int low = foundation::hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        decoded += char(high * 16 + low);
        i += 2;
    }
    if (!foundation::isValidUtf8(decoded))
        return std::nullopt;
    return decoded;
}
