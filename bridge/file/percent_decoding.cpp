/*
 * Accepts the percent-decoded text only when it is valid UTF-8, so a malformed escape or a lone
 * %FF gives none.
 */
#include "bridge/file/percent_decoding.h"

#include "platform/foundation/percent_coding.h"
#include "platform/foundation/utf8.h"

std::optional<std::string> TGPercentDecode(std::string_view text)
{
    auto decoded = foundation::percentDecoded(text);
    if (!decoded || !foundation::isValidUtf8(*decoded))
        return std::nullopt;
    return decoded;
}
