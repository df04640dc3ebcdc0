/*
 * Percent-encodes each byte of a URL that is not a letter, a digit or URL punctuation, writing it
 * as % and two upper-case hex digits.
 */
#include "runtime/net/qn_url_encode.h"

namespace {

bool staysAsItIs(unsigned char c)
{
    // '%' stays, so text already percent-encoded passes through unchanged; a space becomes %20 and
    // a byte 0xC3 becomes %C3.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(static_cast<char>(c)) != std::string_view::npos;
}

}

std::string qn_URLEncode(std::string_view url)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(url.size());
    for (char const c : url) {
        auto const byte = static_cast<unsigned char>(c);
        if (staysAsItIs(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xF];
        }
    }
    return encoded;
}
