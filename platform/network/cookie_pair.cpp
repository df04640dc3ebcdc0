/*
 * Cuts a Set-Cookie text at its first semicolon, splits it at the first equals sign and trims both
 * halves; for "a = b; Path=/" the pair is "a" and "b".
 */
#include "platform/network/cookie_pair.h"

#include <algorithm>

namespace network {

namespace {

bool isControl(char c)
{
    auto const byte = static_cast<unsigned char>(c);
    // Only C0 controls other than tab, plus DEL, count; bytes from 0x80 up pass, so UTF-8 is kept.
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

}

std::string_view trimmedCookieText(std::string_view text)
{
    auto const first = text.find_first_not_of(" \t");
    // An empty or all-blank text gives an empty view.
    if (first == std::string_view::npos)
        return {};
    auto const last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::optional<CookiePair> cookiePairOf(std::string_view setCookieText)
{
    std::string_view const pair = setCookieText.substr(0, setCookieText.find(';'));
    auto const equals = pair.find('=');
    if (equals == std::string_view::npos || std::any_of(pair.begin(), pair.end(), isControl))
        return std::nullopt;
    return CookiePair { std::string(trimmedCookieText(pair.substr(0, equals))), std::string(trimmedCookieText(pair.substr(equals + 1))) };
}

}
