#pragma once

// The name and value of one "Set-Cookie" text: what stands before its first ";", split at the
// first "=", each trimmed of spaces and tabs. Bytes are kept as they are (UTF-8 included), as
// the platform's cookie store keeps them; libsoup's parser cuts a value at its first byte
// outside ASCII, so the cookie classes take the pair from here and only the attributes from
// libsoup. Pure; safe from any thread.

#include <optional>
#include <string>
#include <string_view>

namespace network {

struct CookiePair {
    std::string name;
    std::string value;
};

// The text without the spaces and tabs around it.
std::string_view trimmedCookieText(std::string_view text);

// None without an "=", or when the pair holds a control character other than a tab (such a
// cookie is ignored whole, as browsers do, rather than cut).
std::optional<CookiePair> cookiePairOf(std::string_view setCookieText);

}
