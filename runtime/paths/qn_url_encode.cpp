/*
 * Both encoders call foundation::percentEncoded and differ only in the character set they pass it.
 */
#include "runtime/paths/qn_url_encode.h"

#include "platform/foundation/percent_coding.h"

std::string qn_URLEncode(std::string_view url)
{
    return foundation::percentEncoded(url, "-._~:/?#[]@!$&'()*+,;=%");
}

std::string URLEncodedStringEx(std::string_view text)
{
    return foundation::percentEncoded(text, "-._~");
}
