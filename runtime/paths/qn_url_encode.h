#pragma once

// The runtime's qn_URLEncode for whole URLs: every byte that may not stand in a URL as it is
// (spaces, controls, non-ASCII bytes, '"', '<', '>', '\\', '^', '`', '{', '|', '}') becomes
// "%XX". Letters, digits, "-._~", the URL delimiters ":/?#[]@!$&'()*+,;=" and "%" stay, so an
// encoded URL, its query and its escapes pass unchanged. Pure function, safe from any thread.

#include <string>
#include <string_view>

std::string qn_URLEncode(std::string_view url);

// The runtime's URLEncodedStringEx, for a value inside a query or form field: every byte but
// letters, digits and "-._~" becomes "%XX", the URL delimiters and "%" included, so the value
// cannot end its field or start another.
std::string URLEncodedStringEx(std::string_view text);
